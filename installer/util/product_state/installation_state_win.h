#ifndef INSTALLER_UTIL_PRODUCT_STATE_INSTALLATION_STATE_WIN_H_
#define INSTALLER_UTIL_PRODUCT_STATE_INSTALLATION_STATE_WIN_H_

// The installed product at both install levels, read once, for setup to ask
// about the level it works on.

#include "installer/util/product_state/product_state_win.h"

namespace installer {

class InstallationState {
 public:
  InstallationState();
  ~InstallationState();

  // Reads the user level, then the system level; returns whether a version
  // is installed at the system level.
  bool Initialize();

  // The record of the level when a version is installed there, else null;
  // valid as long as this object.
  const ProductState* GetProductState(bool system_level) const;

 private:
  ProductState user_state_;
  ProductState system_state_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_STATE_INSTALLATION_STATE_WIN_H_
