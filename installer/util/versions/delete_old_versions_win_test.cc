#include "installer/util/versions/delete_old_versions_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/versions/testing/scoped_file_in_use_win.h"
#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::FaultInjectingFileSystem;
using test_support::ScopedFileInUse;
using test_support::SnapshotTree;
using test_support::TreeSnapshot;

// Images whose version resource says the version in their name.
constexpr wchar_t kCurrent[] = L"156_1_98_0";
constexpr wchar_t kPending[] = L"157_0_0_0";
constexpr wchar_t kOld[] = L"155_0_1_0";
constexpr wchar_t kStray[] = L"154_0_0_1";
constexpr wchar_t kThreeComponents[] = L"156_1_98";
constexpr wchar_t kNoVersion[] = L"no_version";

class DeleteOldVersionsTest : public ::testing::Test {
 protected:
  void SetUp() override { NewInstallDir(); }

  // Starts over in an empty install directory.
  void NewInstallDir() {
    install_dir_ = scratch_.Append(L"install" + std::to_wstring(++dirs_));
    MakeDir(L"");
    log_.Clear();
  }

  kit::PathName Path(std::wstring_view relative) const {
    return relative.empty() ? install_dir_ : install_dir_.Append(relative);
  }
  std::string PathText(std::wstring_view relative) const {
    return kit::WideToUTF8(Path(relative).value());
  }

  void MakeDir(std::wstring_view relative) {
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(Path(relative), nullptr));
  }
  void MakeFile(std::wstring_view relative) {
    test_support::WriteTestFile(Path(relative), "bytes");
  }
  // A copy of the image named `fixture`.
  void MakeExe(std::wstring_view relative, const wchar_t* fixture) {
    const kit::PathName image =
        kit::PathName(
            KESTRAV_BINARY_DIR L"/installer/util/versions/version_fixtures")
            .Append(std::wstring(fixture) + L".dll");
    ASSERT_TRUE(::CopyFileW(image.value().c_str(),
                            Path(relative).value().c_str(), TRUE))
        << kit::WideToUTF8(image.value());
  }
  // A version directory with a library, a nested executable and a locale
  // pack.
  void MakeVersion(const std::wstring& name) {
    MakeDir(name + L"\\Extensions");
    MakeDir(name + L"\\Locales");
    MakeFile(name + L"\\tresk.dll");
    MakeFile(name + L"\\Extensions\\helper.EXE");
    MakeFile(name + L"\\Locales\\en-US.pak");
  }

  // The running browser, its pending update, an old version with its old
  // executable and a stray version directory.
  void MakeUpdatedInstall() {
    MakeExe(L"kestrav.exe", kCurrent);
    MakeExe(L"new_tresk.exe", kPending);
    MakeVersion(L"156.1.98.0");
    MakeVersion(L"157.0.0.0");
    MakeVersion(L"155.0.1.0");
    MakeVersion(L"154.0.0.1");
    MakeExe(L"old_tresk.exe", kOld);
  }

  // `before` without the given entries and everything below them.
  static TreeSnapshot Without(TreeSnapshot before,
                              std::initializer_list<std::wstring> gone) {
    for (auto it = before.begin(); it != before.end();) {
      bool removed = false;
      for (const std::wstring& entry : gone) {
        removed |= it->first == entry || it->first.rfind(entry + L"\\", 0) == 0;
      }
      it = removed ? before.erase(it) : std::next(it);
    }
    return before;
  }

  // The severity of the first line that starts with `prefix`, or -100 when
  // none does.
  kit::LogSeverity SeverityOfLineStartingWith(const std::string& prefix) const {
    const std::vector<std::string> lines = log_.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) return log_.severities()[i];
    }
    return -100;
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_WARNING};
  kit::PathName install_dir_;
  int dirs_ = 0;
};

TEST_F(DeleteOldVersionsTest, KeepsTheBrowsersVersionsAndDeletesTheRest) {
  MakeUpdatedInstall();
  MakeDir(L"1.2.3");
  MakeFile(L"1.2.3\\tresk.dll");
  MakeDir(L"abc");
  MakeFile(L"abc\\tresk.dll");
  MakeFile(L"153.0.0.0");
  // Old executables of the kept versions, and one without a version, are
  // strays.
  MakeExe(L"old_tresk_current.exe", kCurrent);
  MakeExe(L"old_tresk_pending.exe", kPending);
  MakeExe(L"old_tresk_unversioned.exe", kNoVersion);
  const TreeSnapshot before = SnapshotTree(install_dir_);

  EXPECT_TRUE(DeleteOldVersions(install_dir_));

  EXPECT_EQ(SnapshotTree(install_dir_),
            Without(before, {L"155.0.1.0", L"154.0.0.1", L"old_tresk.exe",
                             L"old_tresk_current.exe", L"old_tresk_pending.exe",
                             L"old_tresk_unversioned.exe"}));
  // Strays go without any test of use, each with a warning; the old version
  // goes silently.
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{
                              "Attempting to delete stray directory " +
                                  PathText(L"154.0.0.1"),
                              "Attempting to delete stray executable " +
                                  PathText(L"old_tresk_unversioned.exe"),
                              "Attempting to delete stray executable " +
                                  PathText(L"old_tresk_current.exe"),
                              "Attempting to delete stray executable " +
                                  PathText(L"old_tresk_pending.exe"),
                          }));
}

TEST_F(DeleteOldVersionsTest, AVersionWithAFileInUseIsLeftWhole) {
  for (const wchar_t* held :
       {L"155.0.1.0\\tresk.dll", L"155.0.1.0\\Extensions\\helper.EXE",
        L"old_tresk.exe"}) {
    SCOPED_TRACE(kit::WideToUTF8(held));
    NewInstallDir();
    MakeUpdatedInstall();
    const TreeSnapshot before = SnapshotTree(install_dir_);

    {
      ScopedFileInUse in_use(KESTRAV_FILE_HOLDER, Path(held));
      ASSERT_TRUE(in_use.holding());
      EXPECT_FALSE(DeleteOldVersions(install_dir_));
    }

    // The stray directory is still dealt with.
    EXPECT_EQ(SnapshotTree(install_dir_), Without(before, {L"154.0.0.1"}));
    EXPECT_EQ(log_.last_line(), "Failed to delete old version " +
                                    PathText(L"155.0.1.0") + " because " +
                                    PathText(held) + " is in use.");
  }
}

// Windows refuses to lock a library that a process has loaded; Wine lets a
// loaded image be opened without read sharing, so there only a held file
// stands for a version in use.
TEST_F(DeleteOldVersionsTest, AVersionWithALoadedLibraryIsLeftWhole) {
  if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "Wine does not keep loaded images from being locked";
  MakeUpdatedInstall();
  MakeExe(L"155.0.1.0\\loaded.dll", kNoVersion);
  const TreeSnapshot before = SnapshotTree(install_dir_);

  const HMODULE loaded =
      ::LoadLibraryW(Path(L"155.0.1.0\\loaded.dll").value().c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(DeleteOldVersions(install_dir_));
  ::FreeLibrary(loaded);

  EXPECT_EQ(SnapshotTree(install_dir_), Without(before, {L"154.0.0.1"}));
}

TEST_F(DeleteOldVersionsTest,
       AllOldExecutablesOfAVersionAreLockedBeforeAnyGoes) {
  MakeUpdatedInstall();
  MakeExe(L"old_tresk2.exe", kOld);
  const TreeSnapshot before = SnapshotTree(install_dir_);

  {
    ScopedFileInUse in_use(KESTRAV_FILE_HOLDER, Path(L"old_tresk2.exe"));
    ASSERT_TRUE(in_use.holding());
    EXPECT_FALSE(DeleteOldVersions(install_dir_));
  }

  EXPECT_EQ(SnapshotTree(install_dir_), Without(before, {L"154.0.0.1"}));
}

// Locks are taken for one version at a time, and only on its executables
// and libraries: each version's files are deleted and its directory removed
// before the next version is locked.
TEST_F(DeleteOldVersionsTest, OneVersionIsLockedAndDeletedAtATime) {
  MakeExe(L"kestrav.exe", kCurrent);
  MakeVersion(L"156.1.98.0");
  MakeVersion(L"155.0.1.0");
  MakeVersion(L"154.0.0.1");
  MakeExe(L"old_tresk.exe", kOld);
  MakeExe(L"old_tresk_154.exe", kStray);
  FaultInjectingFileSystem file_system;
  ScopedFileSystemOverride file_system_override(&file_system);

  EXPECT_TRUE(DeleteOldVersions(install_dir_));

  std::vector<std::string> deletes;
  for (const FaultInjectingFileSystem::Call& call : file_system.calls()) {
    if (call.op == FaultInjectingFileSystem::Op::kDeleteFile ||
        call.op == FaultInjectingFileSystem::Op::kRemoveTree) {
      deletes.push_back(kit::WideToUTF8(call.path.value()));
    }
  }
  ASSERT_EQ(deletes.size(), 8u);
  // Files of one version in the order they were locked: the walk's order
  // within the directory, then the old executables.
  const auto sorted_within = [](std::vector<std::string> lines, size_t first,
                                size_t count) {
    std::sort(lines.begin() + first, lines.begin() + first + count);
    return lines;
  };
  EXPECT_EQ(sorted_within(sorted_within(deletes, 0, 2), 4, 2),
            (std::vector<std::string>{
                PathText(L"154.0.0.1\\Extensions\\helper.EXE"),
                PathText(L"154.0.0.1\\tresk.dll"),
                PathText(L"old_tresk_154.exe"),
                PathText(L"154.0.0.1"),
                PathText(L"155.0.1.0\\Extensions\\helper.EXE"),
                PathText(L"155.0.1.0\\tresk.dll"),
                PathText(L"old_tresk.exe"),
                PathText(L"155.0.1.0"),
            }));
}

// Without the running browser's version directory among the versions, the
// one in use cannot be told apart: deleting "strays" would destroy it.
TEST_F(DeleteOldVersionsTest,
       DeletesNothingWhenABrowserVersionNamesNoDirectory) {
  const struct {
    const char* what;
    const wchar_t* browser;  // Null: no "kestrav.exe".
    const wchar_t* pending;  // Null: no "new_tresk.exe".
    const wchar_t* unreadable;
  } kCases[] = {
      {"no browser executable", nullptr, nullptr, L"kestrav.exe"},
      {"browser without a version", kNoVersion, nullptr, L"kestrav.exe"},
      {"browser version of three components", kThreeComponents, nullptr,
       L"kestrav.exe"},
      {"browser version without its directory", kPending, nullptr,
       L"kestrav.exe"},
      {"pending executable without a version", kCurrent, kNoVersion,
       L"new_tresk.exe"},
      {"pending version without its directory", kCurrent, kOld,
       L"new_tresk.exe"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    NewInstallDir();
    if (c.browser) MakeExe(L"kestrav.exe", c.browser);
    if (c.pending) MakeExe(L"new_tresk.exe", c.pending);
    MakeVersion(L"156.1.98.0");
    MakeVersion(L"154.0.0.1");
    MakeExe(L"old_tresk.exe", kCurrent);
    MakeExe(L"old_tresk_unversioned.exe", kNoVersion);
    const TreeSnapshot before = SnapshotTree(install_dir_);

    EXPECT_FALSE(DeleteOldVersions(install_dir_));

    EXPECT_EQ(SnapshotTree(install_dir_), before);
    EXPECT_EQ(log_.lines(),
              std::vector<std::string>{
                  "Not deleting old versions: the version of " +
                  PathText(c.unreadable) + " names no version directory."});
    EXPECT_EQ(log_.severities(), std::vector<kit::LogSeverity>{kit::LOG_ERROR});
  }
}

TEST_F(DeleteOldVersionsTest, AFailedDeleteIsReportedAndTheRestStillGoes) {
  const struct {
    FaultInjectingFileSystem::Op op;
    const wchar_t* path;
    const char* error;
  } kCases[] = {
      {FaultInjectingFileSystem::Op::kRemoveTree, L"154.0.0.1",
       "Failed to delete stray directory "},
      {FaultInjectingFileSystem::Op::kDeleteFile, L"old_tresk_unversioned.exe",
       "Failed to delete stray executable "},
      {FaultInjectingFileSystem::Op::kDeleteFile, L"155.0.1.0\\tresk.dll",
       "Failed to delete locked file "},
      {FaultInjectingFileSystem::Op::kRemoveTree, L"155.0.1.0",
       "Failed to delete version directory "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    NewInstallDir();
    MakeUpdatedInstall();
    MakeExe(L"old_tresk_unversioned.exe", kNoVersion);
    FaultInjectingFileSystem file_system;
    FaultInjectingFileSystem::Fault fault;
    fault.op = c.op;
    fault.path = Path(c.path);
    file_system.AddFault(fault);
    ScopedFileSystemOverride file_system_override(&file_system);

    EXPECT_FALSE(DeleteOldVersions(install_dir_));

    EXPECT_EQ(SeverityOfLineStartingWith(c.error + PathText(c.path) + ": "),
              kit::LOG_ERROR)
        << log_.text();
    // Everything but the failed entry is dealt with all the same.
    EXPECT_FALSE(kit::PathExists(Path(L"old_tresk.exe")));
    EXPECT_TRUE(kit::PathExists(Path(L"156.1.98.0\\tresk.dll")));
    EXPECT_TRUE(kit::PathExists(Path(L"157.0.0.0\\tresk.dll")));
    for (const wchar_t* other : {L"154.0.0.1", L"old_tresk_unversioned.exe",
                                 L"155.0.1.0\\tresk.dll"}) {
      if (std::wstring_view(other) != c.path) {
        EXPECT_FALSE(kit::PathExists(Path(other))) << kit::WideToUTF8(other);
      }
    }
  }
}

TEST(GetExecutableVersionDirNameTest, IsTheFileVersionTextOrEmpty) {
  const kit::PathName fixtures(
      KESTRAV_BINARY_DIR L"/installer/util/versions/version_fixtures");
  EXPECT_EQ(GetExecutableVersionDirName(fixtures.Append(L"156_1_98_0.dll")),
            kit::PathName(L"156.1.98.0"));
  EXPECT_EQ(GetExecutableVersionDirName(fixtures.Append(L"no_version.dll")),
            kit::PathName());
  EXPECT_EQ(GetExecutableVersionDirName(fixtures.Append(L"missing.dll")),
            kit::PathName());
}

}  // namespace
}  // namespace installer
