#include "installer/util/product_paths/known_folders_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/install_roots.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using install_modes::test_support::ScopedEnvironmentVariable;
using kit::PathName;

class KnownFoldersTest : public ::testing::Test {
 protected:
  // The lookup's answer for `key` is a folder that does not exist, so the
  // environment decides.
  void LookUpMissing(int key) {
    overrides_.push_back(std::make_unique<kit::ScopedPathOverride>(
        kit::GetPathLookup(), key, scratch_.Append(L"missing")));
  }

  // The scratch directory named with "\." components (and a final
  // separator where needed) to exactly `length` characters.
  std::wstring ScratchNamedWithLength(size_t length) {
    std::wstring name = scratch_.path().value();
    while (name.size() + 2 <= length) name += L"\\.";
    if (name.size() < length) name += L"\\";
    EXPECT_EQ(name.size(), length);
    return name;
  }

  kit::test_support::ScratchDir scratch_;
  std::vector<std::unique_ptr<kit::ScopedPathOverride>> overrides_;
};

TEST_F(KnownFoldersTest, AnExistingFolderOfTheLookupIsTheAnswer) {
  kit::ScopedPathOverride program_files(
      kit::GetPathLookup(), kit::PATH_PROGRAM_FILES, scratch_.path());
  ScopedEnvironmentVariable ignored(L"PROGRAMFILES", L"C:\\windows");
  EXPECT_EQ(GetKnownFolder(kit::PATH_PROGRAM_FILES), scratch_.path());
}

TEST_F(KnownFoldersTest, FourFoldersFallBackToTheirEnvironmentVariable) {
  const struct {
    int key;
    const wchar_t* variable;
  } cases[] = {
      {kit::PATH_PROGRAM_FILES, L"PROGRAMFILES"},
      {kit::PATH_PROGRAM_FILES_32, L"PROGRAMFILES(X86)"},
      {kit::PATH_PROGRAM_FILES_64, L"ProgramW6432"},
      {kit::PATH_LOCAL_APP_DATA, L"LOCALAPPDATA"},
  };
  for (const auto& c : cases) {
    LookUpMissing(c.key);
    ScopedEnvironmentVariable set(c.variable, scratch_.path().value().c_str());
    EXPECT_EQ(GetKnownFolder(c.key), scratch_.path()) << c.variable;
  }
}

TEST_F(KnownFoldersTest, OnlyAPlainExistingDirectoryOfUpTo259IsTaken) {
  LookUpMissing(kit::PATH_PROGRAM_FILES);
  test_support::WriteTestFile(scratch_.Append(L"file"), "x");
  const std::wstring at_259 = ScratchNamedWithLength(259);
  const std::wstring at_260 = ScratchNamedWithLength(260);
  const std::wstring parent =
      scratch_.Append(L"..").Append(scratch_.path().BaseName()).value();
  struct Case {
    std::wstring value;
    bool taken;
  } cases[] = {
      {at_259, true},
      {at_260, false},
      {L"relative\\folder", false},
      {L".", false},
      {parent, false},  // Names an existing directory, through "..".
      {scratch_.Append(L"missing").value(), false},
      {scratch_.Append(L"file").value(), false},
      {L"", false},
  };
  for (const Case& c : cases) {
    ScopedEnvironmentVariable set(L"PROGRAMFILES", c.value.c_str());
    EXPECT_EQ(GetKnownFolder(kit::PATH_PROGRAM_FILES).empty(), !c.taken)
        << c.value;
  }
  ScopedEnvironmentVariable set(L"PROGRAMFILES", at_259.c_str());
  EXPECT_EQ(GetKnownFolder(kit::PATH_PROGRAM_FILES).value(), at_259);
}

TEST_F(KnownFoldersTest, OtherFoldersHaveNoFallback) {
  LookUpMissing(kit::PATH_DESKTOP);
  ScopedEnvironmentVariable set(L"USERPROFILE",
                                scratch_.path().value().c_str());
  EXPECT_TRUE(GetKnownFolder(kit::PATH_DESKTOP).empty());
}

TEST(InstalledVersionRootsTest, TheRootsOfEachLevelAndMachine) {
  using Roots = std::vector<int>;
  EXPECT_EQ(InstalledVersionRoots(true, false),
            (Roots{kit::PATH_PROGRAM_FILES, kit::PATH_PROGRAM_FILES_32}));
  EXPECT_EQ(InstalledVersionRoots(true, true),
            (Roots{kit::PATH_PROGRAM_FILES}));
  EXPECT_EQ(InstalledVersionRoots(false, false),
            (Roots{kit::PATH_LOCAL_APP_DATA}));
  EXPECT_EQ(InstalledVersionRoots(false, true),
            (Roots{kit::PATH_LOCAL_APP_DATA}));
}

class FindInstalledVersionDirectoryTest : public KnownFoldersTest {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kDevIndex,
                                                   L"dev");
    overrides_ = installer::test_support::OverrideInstallRoots(scratch_);
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  PathName Install(const wchar_t* root) {
    const PathName directory = scratch_.Append(root).Append(
        L"nimbrook\\Kestrav-Dev\\Application\\"
        L"156.1.98.0");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    return directory;
  }

  const kit::VersionNumber version_{"156.1.98.0"};
};

TEST_F(FindInstalledVersionDirectoryTest, SystemLevelLooksInProgramFilesFirst) {
  EXPECT_TRUE(FindInstalledVersionDirectory(true, version_).empty());
  const PathName in_32 = Install(L"Programs32");
  EXPECT_EQ(FindInstalledVersionDirectory(true, version_), in_32);
  const PathName in_native = Install(L"Programs");
  EXPECT_EQ(FindInstalledVersionDirectory(true, version_), in_native);
  EXPECT_TRUE(
      FindInstalledVersionDirectory(true, kit::VersionNumber("156.1.98.1"))
          .empty());
}

TEST_F(FindInstalledVersionDirectoryTest, UserLevelLooksInLocalAppData) {
  Install(L"Programs");
  EXPECT_TRUE(FindInstalledVersionDirectory(false, version_).empty());
  const PathName in_local = Install(L"Local");
  EXPECT_EQ(FindInstalledVersionDirectory(false, version_), in_local);
}

using FindInstalledVersionDirectoryDeathTest =
    FindInstalledVersionDirectoryTest;

TEST_F(FindInstalledVersionDirectoryDeathTest, AnInvalidVersionEndsTheProcess) {
  EXPECT_DEATH(FindInstalledVersionDirectory(true, kit::VersionNumber()),
               "by number");
}

}  // namespace
}  // namespace installer
