#ifndef INSTALLER_SETUP_TESTING_INSTALL_LIST_TEST_BASE_WIN_H_
#define INSTALLER_SETUP_TESTING_INSTALL_LIST_TEST_BASE_WIN_H_

// The fixture of the tests that run setup's work lists, in whichever room: the
// updater keys held and cleaned, COM up, the install folders in a scratch
// directory, an installer state of the level and flags a test asks for, and
// readers of the values the lists write.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/testing/scratch_dir.h"
#include "vpn/common/testing/vpn_names_lock_win.h"

namespace installer::test_support {

struct StateOptions {
  size_t mode_index = 0;  // The stable mode.
  bool system_level = false;
  bool msi = false;
  bool verbose_logging = false;
  bool uninstall = false;
};

class InstallListTestBase : public ::testing::Test {
 protected:
  InstallListTestBase();
  ~InstallListTestBase() override;

  void SetUp() override;
  void TearDown() override;

  // Reads what is installed, then fills the state as a run with `options`.
  // At system level the one-time VPN clean-up is marked done, so that a list
  // holds VPN items only where a test installs the services.
  void InitializeState(const StateOptions& options);

  // Every key the list writes for the mode in force, at both levels and in
  // both views.
  static void RemoveProductKeys();
  // The error-reporting values that name a version directory of this test's
  // install, at both levels: their key is shared by every program.
  void RemoveWerHelperValues() const;

  static HKEY RootOf(bool system_level) {
    return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }
  // A string or DWORD value; none when absent or of another type.
  static std::optional<std::wstring> ReadString(HKEY root, REGSAM view,
                                                const std::wstring& key,
                                                const wchar_t* name);
  static std::optional<DWORD> ReadDword(HKEY root, REGSAM view,
                                        const std::wstring& key,
                                        const wchar_t* name);

  install_modes::test_support::UpdaterKeysLock lock_;
  // A system-level list reads and writes the VPN services' machine state.
  vpn::test_support::VpnNamesLock vpn_names_lock_;
  // The one-time VPN clean-up marker the state set, removed at the end.
  std::wstring vpn_cleanup_marker_;
  // The list asks COM for the notification activator, as setup's own thread
  // does once COM is up.
  kit::ComInitScope com_{kit::ComInitScope::Apartment::kSingleThreaded};
  kit::test_support::ScratchDir scratch_;
  InstallRootOverrides overrides_;
  InstallationState installation_state_;
  InstallerState state_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_TESTING_INSTALL_LIST_TEST_BASE_WIN_H_
