#include "kit/win/windows_paths.h"

#include <gtest/gtest.h>
#include <windows.h>
// knownfolders.h needs the types of windows.h.
#include <knownfolders.h>

#include <string>

#include "kit/testing/fake_shell_folders_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/shell_folders.h"

namespace kit {
namespace {

using test_support::FakeShellFolders;

std::wstring Answer(int key) {
  PathName path(L"untouched");
  if (!GetPathLookup().Get(key, &path)) {
    EXPECT_EQ(path.value(), L"untouched") << key;
    return L"none";
  }
  return path.value();
}

class WindowsPathsTest : public ::testing::Test {
 protected:
  FakeShellFolders folders_;
  test_support::ScratchDir scratch_;
  const PathName dir_ = scratch_.path();
};

TEST_F(WindowsPathsTest, TheProgramsPlacesComeFromItsOwnFile) {
  wchar_t file[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, file, MAX_PATH);
  ASSERT_GT(length, 0u);
  const PathName program(std::wstring(file, length));
  const PathName dir = program.DirName();

  EXPECT_EQ(Answer(PATH_PROGRAM_FILE), program.value());
  EXPECT_EQ(Answer(PATH_PROGRAM_DIR), dir.value());
  // The code is linked into the program, so the module is the program.
  EXPECT_EQ(Answer(PATH_MODULE_DIR), dir.value());
  EXPECT_EQ(Answer(PATH_ASSETS_DIR), dir.value());
  EXPECT_EQ(Answer(PATH_GENERATED_TEST_DATA), dir.value());
  EXPECT_EQ(Answer(PATH_SOURCE_ROOT), dir.DirName().DirName().value());
}

TEST_F(WindowsPathsTest, KeysBuiltOnTheProgramFollowAnOverrideOfIt) {
  ScopedPathOverride program(GetPathLookup(), PATH_PROGRAM_FILE,
                             PathName(L"D:\\src\\out\\bin\\x.exe"));
  EXPECT_EQ(Answer(PATH_PROGRAM_DIR), L"D:\\src\\out\\bin");
  EXPECT_EQ(Answer(PATH_SOURCE_ROOT), L"D:\\src");
}

TEST_F(WindowsPathsTest, TheTemporaryDirectoryHasNoTrailingSeparator) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  ASSERT_GT(length, 1u);
  ASSERT_EQ(temp[length - 1], L'\\');
  EXPECT_EQ(Answer(PATH_TEMP_DIR), std::wstring(temp, length - 1));
  EXPECT_TRUE(DirectoryExists(PathName(Answer(PATH_TEMP_DIR))));
}

TEST_F(WindowsPathsTest, EachFolderKeyIsItsKnownFolder) {
  struct Case {
    int key;
    const KNOWNFOLDERID* folder;
  } cases[] = {
      {PATH_DESKTOP, &FOLDERID_Desktop},
      {PATH_PROGRAM_FILES_32, &FOLDERID_ProgramFilesX86},
      {PATH_COMMON_PROGRAMS, &FOLDERID_CommonPrograms},
      {PATH_USER_PROGRAMS, &FOLDERID_Programs},
      {PATH_COMMON_STARTUP, &FOLDERID_CommonStartup},
      {PATH_USER_STARTUP, &FOLDERID_Startup},
      {PATH_ROAMING_APP_DATA, &FOLDERID_RoamingAppData},
      {PATH_LOCAL_APP_DATA, &FOLDERID_LocalAppData},
      {PATH_APP_SHORTCUTS, &FOLDERID_ApplicationShortcuts},
      {PATH_COMMON_DESKTOP, &FOLDERID_PublicDesktop},
      {PATH_PROGRAM_FILES, &FOLDERID_ProgramFiles},
      {PATH_PROGRAM_FILES_64, &FOLDERID_ProgramFilesX64},
      {PATH_COMMON_APP_DATA, &FOLDERID_ProgramData},
  };
  for (const Case& c : cases) {
    folders_.AnswerKnownFolder(*c.folder,
                               PathName(L"X:\\" + std::to_wstring(c.key)));
  }
  ScopedShellFoldersOverride use_fake(&folders_);
  for (const Case& c : cases)
    EXPECT_EQ(Answer(c.key), L"X:\\" + std::to_wstring(c.key));
}

TEST_F(WindowsPathsTest, TheSystemsFoldersUnderWine) {
  // The prefix's own folders, as the test prefix lays them out.
  EXPECT_EQ(Answer(PATH_PROGRAM_FILES), L"C:\\Program Files");
  EXPECT_EQ(Answer(PATH_PROGRAM_FILES_64), L"C:\\Program Files");
  EXPECT_EQ(Answer(PATH_PROGRAM_FILES_32), L"C:\\Program Files (x86)");
  EXPECT_EQ(Answer(PATH_COMMON_APP_DATA), L"C:\\ProgramData");
  EXPECT_TRUE(Answer(PATH_LOCAL_APP_DATA).ends_with(L"\\AppData\\Local"));
  EXPECT_TRUE(Answer(PATH_ROAMING_APP_DATA).ends_with(L"\\AppData\\Roaming"));
}

TEST_F(WindowsPathsTest, AFolderTheShellDoesNotKnowHasNoAnswer) {
  folders_.FailKnownFolder(FOLDERID_ApplicationShortcuts,
                           HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  folders_.AnswerKnownFolder(FOLDERID_Desktop, PathName());
  ScopedShellFoldersOverride use_fake(&folders_);
  EXPECT_EQ(Answer(PATH_APP_SHORTCUTS), L"none");
  EXPECT_EQ(Answer(PATH_DESKTOP), L"none");  // An empty answer is none.
}

TEST_F(WindowsPathsTest, QuickLaunchAndTaskbarPinsLieInRoamingAppData) {
  ScopedPathOverride roaming(GetPathLookup(), PATH_ROAMING_APP_DATA,
                             PathName(L"E:\\Roaming"));
  EXPECT_EQ(Answer(PATH_QUICK_LAUNCH),
            L"E:\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch");
  EXPECT_EQ(Answer(PATH_TASKBAR_PINS),
            L"E:\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User "
            L"Pinned\\TaskBar");
}

TEST_F(WindowsPathsTest, TheSystemTempIsTheWindowsSystemTempWhenItExists) {
  folders_.AnswerKnownFolder(FOLDERID_Windows, dir_);
  ScopedShellFoldersOverride use_fake(&folders_);
  ScopedPathOverride program_files(GetPathLookup(), PATH_PROGRAM_FILES,
                                   PathName(L"E:\\Programs"));
  EXPECT_EQ(Answer(PATH_SYSTEM_TEMP), L"E:\\Programs");

  ASSERT_TRUE(CreateDirectoryAndGetError(dir_.Append(L"SystemTemp"), nullptr));
  GetPathLookup().ClearCache();
  EXPECT_EQ(Answer(PATH_SYSTEM_TEMP), dir_.Append(L"SystemTemp").value());
}

TEST_F(WindowsPathsTest, WineHasNoSystemTempSoProgramFilesIsTheSystemTemp) {
  EXPECT_EQ(Answer(PATH_SYSTEM_TEMP), Answer(PATH_PROGRAM_FILES));
}

TEST_F(WindowsPathsTest, ReplacingTheShellFoldersDropsKeptAnswers) {
  const std::wstring real = Answer(PATH_LOCAL_APP_DATA);
  folders_.AnswerKnownFolder(FOLDERID_LocalAppData, PathName(L"E:\\Local"));
  {
    ScopedShellFoldersOverride use_fake(&folders_);
    EXPECT_EQ(Answer(PATH_LOCAL_APP_DATA), L"E:\\Local");
  }
  EXPECT_EQ(Answer(PATH_LOCAL_APP_DATA), real);
}

TEST_F(WindowsPathsTest, KeysOutsideTheKitsOwnHaveNoAnswer) {
  EXPECT_EQ(Answer(0), L"none");
  EXPECT_EQ(Answer(2), L"none");
  EXPECT_EQ(Answer(999), L"none");
}

}  // namespace
}  // namespace kit
