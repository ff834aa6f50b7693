#include "installer/setup/component/install_component_switch_win.h"

#include <array>
#include <cstdint>
#include <span>

#include "installer/setup/component/allowed_component.h"
#include "installer/setup/component/component_install_win.h"
#include "installer/setup/component/component_key_hash.h"
#include "installer/setup/crx3/crx3_verifier.h"

namespace installer {
namespace {

constexpr std::array<uint8_t, 32> kPlatformRuntimeKeyHash = {
    KESTRAV_PLATFORM_RUNTIME_KEY_SHA256};

// Without a key hash from the build the list's one entry matches no package.
constexpr std::span<const uint8_t> kKeyHash =
    KESTRAV_PLATFORM_RUNTIME_KEY_SUPPLIED
        ? std::span<const uint8_t>(kPlatformRuntimeKeyHash)
        : std::span<const uint8_t>();

constexpr AllowedComponent kAllowedComponents[] = {
    {.name = "Tresk Platform Runtime (Inner)", .key_hash = kKeyHash},
};

}  // namespace

InstallStatus InstallComponentSwitchHandler(
    const kit::PathName& crx_path, const InstallerState& installer_state) {
  return InstallComponentFromCrx(crx_path, installer_state, kAllowedComponents,
                                 CrxProofRequirement::kPublisherProof);
}

}  // namespace installer
