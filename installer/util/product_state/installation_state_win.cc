#include "installer/util/product_state/installation_state_win.h"

namespace installer {

InstallationState::InstallationState() = default;
InstallationState::~InstallationState() = default;

bool InstallationState::Initialize() {
  user_state_.Initialize(false);
  return system_state_.Initialize(true);
}

const ProductState* InstallationState::GetProductState(
    bool system_level) const {
  const ProductState& state = system_level ? system_state_ : user_state_;
  return state.version() ? &state : nullptr;
}

}  // namespace installer
