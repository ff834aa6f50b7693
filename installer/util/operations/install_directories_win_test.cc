#include "installer/util/operations/install_directories_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using install_modes::test_support::WriteString;

HKEY Root(bool system_level) {
  return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::wstring Cased(std::wstring text, bool upper) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(upper ? std::towupper(c) : std::towlower(c));
  }
  return text;
}

// Preferences whose "program_files_dir" is `folder`.
InitialPreferences PreferencesWith(const std::wstring& folder) {
  std::string escaped;
  for (char c : kit::WideToUTF8(folder)) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  InitialPreferences preferences;
  EXPECT_TRUE(preferences.Parse(R"({"distribution":{"program_files_dir":")" +
                                escaped + R"("}})"));
  return preferences;
}

// Every case writes the stable mode's updater keys, which all test programs of
// the run share; the install folders are moved into the scratch directory.
class InstallDirectoriesTest : public ::testing::Test {
 protected:
  // Records an install of 1.2.3.4 at the level whose uninstall program is
  // `program`.
  static void RecordInstall(bool system_level, const std::wstring& program) {
    ASSERT_TRUE(WriteString(Root(system_level), KEY_WOW64_32KEY,
                            GetClientsKeyPath(), L"pv", L"1.2.3.4"));
    ASSERT_TRUE(WriteString(Root(system_level), KEY_WOW64_32KEY,
                            GetClientStateKeyPath(), L"UninstallString",
                            program));
  }
  // An existing install directory in the scratch directory, and the setup
  // program below it that the updater keys name.
  kit::PathName MakeInstallDirectory() {
    const kit::PathName directory = scratch_.Append(L"Elsewhere\\Application");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    return directory;
  }
  kit::PathName Programs() const { return scratch_.Append(L"Programs"); }
  kit::PathName Programs32() const { return scratch_.Append(L"Programs32"); }
  static kit::PathName Application(const kit::PathName& root) {
    return root.Append(L"nimbrook\\Kestrav\\Application");
  }

  test_support::ScopedAppUpdaterKeys updater_keys_;
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_ =
      test_support::OverrideInstallRoots(scratch_);
};

TEST_F(InstallDirectoriesTest, AnExistingInstallKeepsItsPlace) {
  const kit::PathName installed = MakeInstallDirectory();
  const std::wstring setup = installed.value() + L"\\1.2.3.4\\Installer\\s.exe";
  for (bool system_level : {false, true}) {
    test_support::DeleteAppUpdaterKeys();
    RecordInstall(system_level, setup);
    EXPECT_EQ(GetInstalledApplicationDirectory(system_level), installed);
    EXPECT_TRUE(GetInstalledApplicationDirectory(!system_level).empty());
    EXPECT_EQ(GetDefaultInstallPath(system_level,
                                    PreferencesWith(Programs().value())),
              installed);
  }
}

TEST_F(InstallDirectoriesTest, OnlyAPlainUninstallProgramLeadsToADirectory) {
  const kit::PathName installed = MakeInstallDirectory();
  const std::wstring cases[] = {
      L"",
      L"Elsewhere\\Application\\1.2.3.4\\Installer\\s.exe",
      installed.value() + L"\\1.2.3.4\\..\\1.2.3.4\\Installer\\s.exe",
      installed.value() + L"\\..\\Application\\1.2\\Installer\\s.exe",
      // Three levels up is a root, or a directory that does not exist.
      L"C:\\1.2.3.4\\Installer\\s.exe",
      scratch_.Append(L"Gone\\1.2.3.4\\Installer\\s.exe").value(),
  };
  for (const std::wstring& program : cases) {
    test_support::DeleteAppUpdaterKeys();
    RecordInstall(true, program);
    EXPECT_TRUE(GetInstalledApplicationDirectory(true).empty())
        << kit::WideToUTF8(program);
    EXPECT_EQ(GetDefaultInstallPath(true, InitialPreferences()),
              Application(Programs()))
        << kit::WideToUTF8(program);
  }
}

TEST_F(InstallDirectoriesTest, ProgramFilesPreferenceCountsAtSystemLevelOnly) {
  struct Case {
    bool system_level;
    std::wstring preference;
    kit::PathName expected;
  };
  const kit::PathName local = scratch_.Append(L"Local");
  const Case cases[] = {
      // The folder's own letter case wins over the preference's.
      {true, Cased(Programs().value(), true), Application(Programs())},
      {true, Cased(Programs32().value(), false), Application(Programs32())},
      {true, scratch_.Append(L"Other").value(), Application(Programs())},
      {true, L"", Application(Programs())},
      {false, Programs32().value(), Application(local)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        GetDefaultInstallPath(c.system_level, PreferencesWith(c.preference)),
        c.expected)
        << kit::WideToUTF8(c.preference);
  }
}

TEST_F(InstallDirectoriesTest, WithoutARootFolderThereIsNoDefaultDirectory) {
  // Local application data that is a file: neither the lookup nor the
  // environment yields a folder.
  const kit::PathName file = scratch_.Append(L"file");
  ASSERT_TRUE(::CloseHandle(::CreateFileW(file.value().c_str(), GENERIC_WRITE,
                                          0, nullptr, CREATE_NEW, 0, nullptr)));
  kit::ScopedPathOverride local(kit::GetPathLookup(), kit::PATH_LOCAL_APP_DATA,
                                file);
  install_modes::test_support::ScopedEnvironmentVariable environment(
      L"LOCALAPPDATA", file.value().c_str());
  kit::test_support::ScopedLogCapture log;
  EXPECT_TRUE(GetDefaultApplicationDirectory(false).empty());
  EXPECT_TRUE(GetDefaultInstallPath(false, InitialPreferences()).empty());
  EXPECT_NE(log.text().find("No local application data folder"),
            std::string::npos);
}

}  // namespace
}  // namespace installer
