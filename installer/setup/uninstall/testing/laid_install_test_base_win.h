#ifndef INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_WIN_H_

// The uninstall tests' fixture: an install laid by the real install work list
// and the browser's registration that follows it, into scratch folders, with
// the stand-in browser as "kestrav.exe", the user data directory in the
// scratch directory, and snapshots of the registry and the files to compare
// before and after.

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "installer/setup/new_version/testing/registration_keys_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/win/path_acl.h"

namespace installer::test_support {

// The browser's registration is held first, under its locks, and put back
// when the test ends: the install writes it and the uninstall removes it.
class LaidInstallTestBase : private RegistrationKeys,
                            public InstallListTestBase {
 protected:
  LaidInstallTestBase();
  ~LaidInstallTestBase() override;

  void TearDown() override;

  // Installs "2.0.0.0" at the level for real, with the setup it ran from, a
  // profile and the browser's registration, then fills the state as the
  // uninstall run of that level sees it. `before_install_` holds the
  // snapshot taken before the list ran.
  void LayInstall(bool system_level, const StandInSettings& settings);

  // Fills the state as an uninstall run of the level with nothing installed;
  // the target directory and the setup exist.
  void UninstallWithoutProduct(bool system_level);

  // The product's keys, the values of the browser's shell registration, the
  // error-reporting values that name scratch files, and the scratch files,
  // one row each, as text.
  std::set<std::string> Snapshot() const;

  // Takes out of `changes` (rows of SnapshotChanges) what an uninstall
  // leaves of the browser's registration at `level` ("HKCU " or "HKLM "),
  // expecting it there: the generic file ProgId's entry under ".pdf", which
  // the removal of that ProgId passes by, as it walks only the candidate file
  // types.
  static void TakeLeftRegistration(const std::string& level,
                                   std::set<std::string>* changes);

  // The rows of SnapshotChanges for what an uninstall at `level` ("HKCU " or
  // "HKLM ") leaves of the updater's ClientState key, which the updater owns:
  // the key with the values the install wrote there.
  static std::vector<::testing::Matcher<std::string>> LeftClientStateRows(
      const std::string& level);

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

// Removes the rows of `rows` that start with `prefix`; returns how many went.
size_t TakeRows(std::string_view prefix, std::set<std::string>* rows);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNINSTALL_TESTING_LAID_INSTALL_TEST_BASE_WIN_H_
