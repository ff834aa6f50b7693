#include "installer/util/product_paths/updater_paths_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/fake_shell_folders_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/shell_folders.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using kit::PathName;
using ::testing::ElementsAre;

// The shell's own answer, asked without the kit.
PathName ShellKnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* text = nullptr;
  PathName folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &text)))
    folder = PathName(text);
  ::CoTaskMemFree(text);
  return folder;
}

TEST(UpdaterPathsTest, TheSystemUpdaterLiesUnderThe32BitProgramFiles) {
  const PathName program_files_32 = ShellKnownFolder(FOLDERID_ProgramFilesX86);
  ASSERT_FALSE(program_files_32.empty());
  ASSERT_NE(program_files_32, ShellKnownFolder(FOLDERID_ProgramFiles));
  const PathName directory =
      program_files_32.Append(L"nimbrook\\KestravUpdater");

  EXPECT_EQ(GetUpdaterInstallDirectory(UpdaterScope::SYSTEM), directory);
  EXPECT_EQ(GetUpdaterLogFilePath(UpdaterScope::SYSTEM),
            directory.Append(L"updater.log"));
  EXPECT_EQ(GetUpdaterHistoryLogPath(UpdaterScope::SYSTEM),
            directory.Append(L"updater_history.jsonl"));
}

TEST(UpdaterPathsTest, TheUserUpdaterLiesUnderLocalAppData) {
  const PathName local = ShellKnownFolder(FOLDERID_LocalAppData);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(GetUpdaterInstallDirectory(UpdaterScope::USER),
            local.Append(L"nimbrook\\KestravUpdater"));
  EXPECT_EQ(GetUpdaterLogFilePath(UpdaterScope::USER),
            local.Append(L"nimbrook\\KestravUpdater\\updater.log"));
}

TEST(UpdaterPathsTest, WithoutItsBaseFolderThereIsNoPathAndOneErrorLine) {
  kit::test_support::FakeShellFolders folders;
  folders.FailKnownFolder(FOLDERID_ProgramFilesX86, E_FAIL);
  kit::ScopedShellFoldersOverride use_fake(&folders);

  {
    kit::test_support::ScopedLogCapture log(kit::LOG_INFO);
    EXPECT_FALSE(GetUpdaterInstallDirectory(UpdaterScope::SYSTEM).has_value());
    EXPECT_THAT(log.lines(), ElementsAre("Can't retrieve app data directory."));
    EXPECT_THAT(log.severities(), ElementsAre(kit::LOG_ERROR));

    log.Clear();
    EXPECT_FALSE(GetUpdaterLogFilePath(UpdaterScope::SYSTEM).has_value());
    EXPECT_FALSE(GetUpdaterHistoryLogPath(UpdaterScope::SYSTEM).has_value());
    // One line each, from the directory lookup; the log paths add none.
    EXPECT_EQ(log.lines().size(), 2u);
  }
  EXPECT_TRUE(GetUpdaterInstallDirectory(UpdaterScope::USER).has_value());
}

}  // namespace
}  // namespace installer
