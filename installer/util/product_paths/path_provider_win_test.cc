#include "installer/util/product_paths/path_provider_win.h"

#include <gtest/gtest.h>
#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/user_folders_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/scoped_blocking_call.h"
#include "kit/testing/fake_shell_folders_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/shell_folders.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using kit::PathName;

enum class Rule { kCreate, kExists, kNone };

// Every product key over a scratch tree in which each folder it starts from
// has a name of its own.
class PathProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kBetaIndex,
                                                   L"beta");
    RegisterPathProviders();
    const struct {
      int key;
      const wchar_t* folder;
    } kit_folders[] = {
        {kit::PATH_LOCAL_APP_DATA, L"Local"},
        {kit::PATH_ROAMING_APP_DATA, L"Roaming"},
        {kit::PATH_ASSETS_DIR, L"Assets"},
        {kit::PATH_PROGRAM_DIR, L"Program"},
        {kit::PATH_MODULE_DIR, L"Module"},
        {kit::PATH_GENERATED_TEST_DATA, L"Generated"},
        {kit::PATH_SOURCE_ROOT, L"Source"},
    };
    for (const auto& entry : kit_folders) {
      overrides_.push_back(std::make_unique<kit::ScopedPathOverride>(
          kit::GetPathLookup(), entry.key, At(entry.folder)));
    }
    folders_.AnswerFolderPath(CSIDL_PERSONAL, At(L"Documents"));
    folders_.AnswerFolderPath(CSIDL_MYMUSIC, At(L"Music"));
    folders_.AnswerFolderPath(CSIDL_MYPICTURES, At(L"Pictures"));
    folders_.AnswerFolderPath(CSIDL_MYVIDEO, At(L"Videos"));
    folders_.AnswerKnownFolder(FOLDERID_Downloads, At(L"Downloads"));
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  PathName At(const wchar_t* relative) const {
    return scratch_.Append(relative);
  }

  // The provider's answer, or "none" (then `path` must be untouched).
  std::wstring Provide(int key) {
    PathName path(L"untouched");
    if (!PathProvider(key, &path)) {
      EXPECT_EQ(path.value(), L"untouched") << key;
      return L"none";
    }
    return path.value();
  }

  kit::test_support::ScratchDir scratch_;
  std::vector<std::unique_ptr<kit::ScopedPathOverride>> overrides_;
  kit::test_support::FakeShellFolders folders_;
  kit::ScopedShellFoldersOverride use_fake_{&folders_};
};

constexpr wchar_t kUserData[] = L"Local\\nimbrook\\Kestrav-Beta\\User Data";

std::wstring UserData(const wchar_t* below = nullptr) {
  std::wstring path = kUserData;
  if (below) path.append(L"\\").append(below);
  return path;
}

TEST_F(PathProviderTest, EveryKeyHasItsPathAndRule) {
  struct Case {
    int key;
    std::wstring relative;
    Rule rule;
  } cases[] = {
      {1000, UserData(), Rule::kCreate},
      {1001, UserData(), Rule::kCreate},
      {1002, UserData(), Rule::kNone},
      {1003, UserData(L"Crashpad"), Rule::kCreate},
      {1004, UserData(L"Local Traces"), Rule::kCreate},
      {1005, UserData(L"Diagnostics"), Rule::kNone},
      {1006, L"Roaming\\nimbrook\\Kestrav-Beta\\User Data", Rule::kCreate},
      {1007, L"Assets\\resources", Rule::kNone},
      {1008, L"Program\\Dictionaries", Rule::kCreate},
      {1009, L"Documents", Rule::kCreate},
      {1010, L"Music", Rule::kNone},
      {1011, L"Pictures", Rule::kNone},
      {1012, L"Videos", Rule::kNone},
      {1013, L"Documents\\Downloads", Rule::kNone},
      {1014, L"Downloads", Rule::kNone},
      {1015, L"Assets", Rule::kNone},
      {1016, L"Module\\extensions", Rule::kCreate},
      {1017, UserData(L"Local State"), Rule::kNone},
      {1018, UserData(L"script.log"), Rule::kNone},
      {1019, L"Assets\\QuorvelCdm", Rule::kNone},
      {1020, UserData(L"QuorvelCdm"), Rule::kNone},
      {1021, UserData(L"QuorvelCdm\\latest-component-updated-quorvel-cdm"),
       Rule::kNone},
      {1022, L"Assets\\resources.pak", Rule::kNone},
      {1023, L"Assets\\resources.pak", Rule::kNone},
      {1024, UserData(L"Vemmet Store"), Rule::kNone},
      {1025, L"Generated\\test_data", Rule::kExists},
      {1026, L"Source\\tresk\\test\\data", Rule::kExists},
      {1027, L"Source\\tresk\\tools\\test", Rule::kExists},
      {1028, UserData(L"OptimizationGuidePredictionModels"), Rule::kCreate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each key starts from an empty tree, so that what it makes is its own.
    ASSERT_TRUE(kit::RemoveTree(scratch_.path()));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(scratch_.path(), nullptr));
    kit::GetPathLookup().ClearCache();
    const PathName expected = At(c.relative.c_str());
    switch (c.rule) {
      case Rule::kCreate:
        EXPECT_EQ(Provide(c.key), expected.value());
        EXPECT_TRUE(kit::DirectoryExists(expected));
        break;
      case Rule::kExists:
        EXPECT_EQ(Provide(c.key), L"none");
        ASSERT_TRUE(kit::CreateDirectoryAndGetError(expected, nullptr));
        EXPECT_EQ(Provide(c.key), expected.value());
        break;
      case Rule::kNone:
        EXPECT_EQ(Provide(c.key), expected.value());
        // Keys built on PATH_USER_DATA look it up, which makes the user-data
        // directory by that key's own rule; 1002 is that directory.
        if (c.key != PATH_USER_DATA_AS_IS) {
          EXPECT_FALSE(kit::PathExists(expected));
        }
        break;
    }
  }
}

TEST_F(PathProviderTest, TheCrashDumpDirectoryIsMadeWithItsParents) {
  EXPECT_FALSE(kit::PathExists(At(L"Local")));
  EXPECT_EQ(Provide(PATH_CRASH_DUMPS),
            At(UserData(L"Crashpad").c_str()).value());
  for (const wchar_t* made :
       {L"Local\\nimbrook", L"Local\\nimbrook\\Kestrav-Beta", kUserData}) {
    EXPECT_TRUE(kit::DirectoryExists(At(made))) << made;
  }
}

TEST_F(PathProviderTest, ACreatedKeyFailsWhenItsDirectoryCannotBeMade) {
  test_support::WriteTestFile(At(L"Program"), "a file where a folder goes");
  EXPECT_EQ(Provide(PATH_DICTIONARIES), L"none");
}

TEST_F(PathProviderTest, AnOverrideOfUserDataMovesKeysBuiltOnItOnly) {
  kit::ScopedPathOverride moved(kit::GetPathLookup(), PATH_USER_DATA,
                                At(L"Elsewhere"));
  EXPECT_EQ(Provide(PATH_USER_DATA_AS_IS), At(L"Elsewhere").value());
  EXPECT_FALSE(kit::PathExists(At(L"Elsewhere")));  // 1002 makes nothing.
  EXPECT_EQ(Provide(PATH_LOCAL_STATE), At(L"Elsewhere\\Local State").value());
  EXPECT_EQ(Provide(PATH_LOCAL_TRACES), At(L"Elsewhere\\Local Traces").value());
  EXPECT_EQ(Provide(PATH_CRASH_DUMPS),
            At(UserData(L"Crashpad").c_str()).value());
  EXPECT_EQ(Provide(PATH_DIAGNOSTICS),
            At(UserData(L"Diagnostics").c_str()).value());
  EXPECT_EQ(Provide(PATH_USER_DATA), At(kUserData).value());
}

TEST_F(PathProviderTest, DownloadsFallBackToDocumentsWhenTheShellFails) {
  folders_.FailKnownFolder(FOLDERID_Downloads, E_FAIL);
  EXPECT_EQ(Provide(PATH_DOWNLOADS), At(L"Documents\\Downloads").value());
  EXPECT_EQ(Provide(PATH_DOCUMENTS_DOWNLOADS),
            At(L"Documents\\Downloads").value());
}

TEST_F(PathProviderTest, AKeyFailsWhenTheFolderItStartsFromDoes) {
  folders_.FailFolderPath(CSIDL_PERSONAL, E_FAIL);
  folders_.FailKnownFolder(FOLDERID_Downloads, E_FAIL);
  EXPECT_EQ(Provide(PATH_DOCUMENTS), L"none");
  EXPECT_EQ(Provide(PATH_DOCUMENTS_DOWNLOADS), L"none");
  EXPECT_EQ(Provide(PATH_DOWNLOADS), L"none");
  // The shell's "the folder does not exist yet" (S_FALSE) is a success.
  folders_.AnswerFolderPath(CSIDL_MYMUSIC, At(L"Music"), S_FALSE);
  EXPECT_EQ(Provide(PATH_MUSIC), At(L"Music").value());
}

TEST_F(PathProviderTest, KeysOutsideTheRangesAnswerNothing) {
  for (int key : {999, 1029, 2000, -1}) EXPECT_EQ(Provide(key), L"none") << key;

  ASSERT_TRUE(kit::CreateDirectoryAndGetError(At(L"Source\\orvane\\test\\data"),
                                              nullptr));
  for (int key : {20000, 20002, 1001}) {
    PathName path(L"untouched");
    EXPECT_FALSE(VendorTestDataPathProvider(key, &path)) << key;
    EXPECT_EQ(path.value(), L"untouched");
  }
  PathName path;
  EXPECT_TRUE(VendorTestDataPathProvider(PATH_VENDOR_TEST_DATA, &path));
  EXPECT_EQ(path, At(L"Source\\orvane\\test\\data"));
}

TEST_F(PathProviderTest, TheVendorTestDataMustExist) {
  PathName path(L"untouched");
  EXPECT_FALSE(VendorTestDataPathProvider(PATH_VENDOR_TEST_DATA, &path));
  EXPECT_EQ(path.value(), L"untouched");
}

TEST_F(PathProviderTest, TheProcessLookupAnswersTheRegisteredKeys) {
  PathName path;
  ASSERT_TRUE(kit::GetPathLookup().Get(PATH_PRODUCT_FIRST, &path));
  EXPECT_EQ(path, At(kUserData));
  ASSERT_TRUE(kit::GetPathLookup().Get(PATH_RESOURCES_PACK_ALIAS, &path));
  EXPECT_EQ(path, At(L"Assets\\resources.pak"));
  EXPECT_FALSE(kit::GetPathLookup().Get(PATH_VENDOR_TEST_DATA, &path));
  EXPECT_FALSE(kit::GetPathLookup().Get(PATH_PRODUCT_END, &path));
}

TEST_F(PathProviderTest, TheRealDownloadsFolderExistsUnderWine) {
  kit::ScopedShellFoldersOverride real(&kit::GetRealShellFolders());
  PathName downloads;
  ASSERT_TRUE(GetDownloadsFolder(&downloads));
  EXPECT_TRUE(kit::DirectoryExists(downloads));
  EXPECT_NE(downloads.value().find(L"Downloads"), std::wstring::npos);
}

using PathProviderDeathTest = PathProviderTest;

TEST_F(PathProviderDeathTest, AThreadThatMustNotBlockCannotAskForAPath) {
  EXPECT_DEATH(
      {
        kit::ScopedDisallowBlocking no_blocking;
        PathName path;
        PathProvider(PATH_LOCAL_STATE, &path);
      },
      "Blocking call \"PathProvider\"");
}

}  // namespace
}  // namespace installer
