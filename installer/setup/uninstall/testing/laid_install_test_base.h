#ifndef INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_H_
#define INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_H_

// The uninstall tests' fixture: an install laid by the real install work list
// into scratch folders, with the stand-in browser as "kestrav.exe", the user
// data directory in the scratch directory, and snapshots of the registry and
// the files to compare before and after.

#include <set>
#include <string>

#include "installer/setup/install_list/testing/install_list_test_base.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/testing/shell_keys_lock_win.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/fake_path_acl.h"
#include "kit/win/path_acl.h"

namespace installer::test_support {

// The shell keys' lock, taken before the updater keys' lock as every test
// that holds both takes them: an uninstall removes the browser's shell
// registration.
struct ShellKeysHeld {
  ShellKeysLock shell_lock;
};

class LaidInstallTestBase : private ShellKeysHeld, public InstallListTestBase {
 protected:
  LaidInstallTestBase();
  ~LaidInstallTestBase() override;

  void TearDown() override;

  // Installs "2.0.0.0" at the level for real, with the setup it ran from and
  // a profile, then fills the state as the uninstall run of that level sees
  // it. `before_install_` holds the snapshot taken before the list ran.
  void LayInstall(bool system_level, const StandInSettings& settings);

  // Fills the state as an uninstall run of the level with nothing installed;
  // the target directory and the setup exist.
  void UninstallWithoutProduct(bool system_level);

  // The product's keys and the scratch files, one row each, as text.
  std::set<std::string> Snapshot() const;

  kit::PathName UserData() const {
    return scratch_.Append(L"Profile\\User Data");
  }
  kit::PathName Target(std::wstring_view relative = {}) const;

  std::set<std::string> before_install_;
  // The setup the install was run from; it lies outside the target.
  const kit::PathName setup_ = scratch_.Append(L"setup\\setup.exe");

 private:
  kit::test_support::FakePathAcl acl_;
  kit::ScopedPathAclOverride acl_override_{&acl_};
  std::unique_ptr<kit::ScopedPathOverride> user_data_override_;
};

// The rows of `after` that `before` lacks, each with "+ " in front, and those
// of `before` that `after` lacks, with "- ".
std::set<std::string> SnapshotChanges(const std::set<std::string>& before,
                                      const std::set<std::string>& after);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_H_
