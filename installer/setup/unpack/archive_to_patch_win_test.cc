#include "installer/setup/unpack/archive_to_patch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "installer/setup/unpack/testing/user_level_state_test.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using ArchiveToPatchTest = test_support::UserLevelStateTest;

TEST_F(ArchiveToPatchTest, TheNamedVersionThenTheInstalledThenTheHighest) {
  struct Case {
    std::string name;
    std::string previous_version;
    std::wstring installed_version;  // "pv" at user level; empty: none.
    std::vector<std::string> directories;
    std::vector<std::string> stored;
    std::string expected;  // The version whose archive is chosen; "": none.
  };
  const std::vector<Case> cases = {
      {"the named version",
       "1.0.0.0",
       L"2.0.0.0",
       {},
       {"1.0.0.0", "2.0.0.0"},
       "1.0.0.0"},
      {"the named version only",
       "1.5.0.0",
       L"2.0.0.0",
       {},
       {"1.0.0.0", "2.0.0.0"},
       ""},
      {"the installed version before the highest",
       "",
       L"1.0.0.0",
       {},
       {"1.0.0.0", "3.0.0.0"},
       "1.0.0.0"},
      {"the highest when the installed one kept none",
       "",
       L"1.0.0.0",
       {},
       {"3.0.0.0"},
       "3.0.0.0"},
      {"the highest directory even without an archive",
       "",
       L"",
       {"2.0.0.0"},
       {"1.0.0.0"},
       ""},
      {"the highest of several",
       "",
       L"",
       {},
       {"1.0.0.0", "1.10.0.0"},
       "1.10.0.0"},
      {"nothing at all", "", L"", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::DeleteAppUpdaterKeys();
    ASSERT_TRUE(kit::RemoveTree(state_.target_path()));
    for (const std::string& version : c.directories) {
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(
          state_.target_path().Append(kit::UTF8ToWide(version)), nullptr));
    }
    for (const std::string& version : c.stored) {
      const kit::PathName dir =
          state_.VersionInstallerDir(kit::VersionNumber(version));
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(dir, nullptr));
      test_support::WriteBytes(dir.Append(L"tresk.7z"), {1, 2, 3});
    }
    if (!c.installed_version.empty()) {
      ASSERT_TRUE(install_modes::test_support::WriteString(
          HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(), L"pv",
          c.installed_version));
    }
    InstallationState installation_state;
    installation_state.Initialize();
    const kit::PathName archive = FindArchiveToPatch(
        installation_state, state_, kit::VersionNumber(c.previous_version));
    EXPECT_EQ(archive,
              c.expected.empty()
                  ? kit::PathName()
                  : state_.VersionInstallerDir(kit::VersionNumber(c.expected))
                        .Append(L"tresk.7z"));
  }
}

}  // namespace
}  // namespace installer
