#include "installer/setup/file_removal/installer_files_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::FaultInjectingFileSystem;
using ::testing::HasSubstr;

void MakeInstallerFile(const kit::PathName& path) {
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(path.DirName(), nullptr));
  const kit::OwnedHandle file(::CreateFileW(
      path.value().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(file.is_valid());
}

// A setup program in the installer directory of an install in a scratch tree
// ("<scratch>\Nimbrook\Kestrav\Application\1.0.0.0\Installer\setup.exe"),
// the two temporary directories beside it, and a file system that keeps
// reboot-time deletions away from the machine's record.
class InstallerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::GetCurrentDirectoryW(MAX_PATH, old_current_dir_);
    setup_ = target_.Append(L"1.0.0.0\\Installer\\setup.exe");
    MakeInstallerFile(setup_);
    for (const kit::PathName& dir : {system_temp_, user_temp_})
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(dir, nullptr));
  }
  void TearDown() override { ::SetCurrentDirectoryW(old_current_dir_); }

  // The one file in `dir`.
  kit::PathName MovedFileIn(const kit::PathName& dir) {
    std::vector<kit::PathName> files;
    kit::DirectoryWalker walker(dir, false, kit::DirectoryWalker::FILES);
    for (kit::PathName p = walker.Next(); !p.empty(); p = walker.Next())
      files.push_back(p);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? kit::PathName() : files.front();
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  FaultInjectingFileSystem fs_;
  ScopedFileSystemOverride fs_override_{&fs_};
  const kit::PathName system_temp_ = scratch_.Append(L"SystemTemp");
  const kit::PathName user_temp_ = scratch_.Append(L"UserTemp");
  kit::ScopedPathOverride system_temp_override_{
      kit::GetPathLookup(), kit::PATH_SYSTEM_TEMP, system_temp_};
  kit::ScopedPathOverride user_temp_override_{kit::GetPathLookup(),
                                              kit::PATH_TEMP_DIR, user_temp_};
  const kit::PathName company_ = scratch_.Append(L"Nimbrook");
  const kit::PathName target_ = company_.Append(L"Kestrav\\Application");
  kit::PathName setup_;
  wchar_t old_current_dir_[MAX_PATH] = {};
};

using MoveSetupOutOfInstallDirTest = InstallerFilesTest;

TEST_F(MoveSetupOutOfInstallDirTest,
       ByRoleGoesToItsTempDirForDeletionAtReboot) {
  for (const bool admin : {true, false}) {
    SCOPED_TRACE(admin ? "administrator" : "standard user");
    if (!admin) MakeInstallerFile(setup_);
    fs_.ClearCalls();
    kit::test_support::FakeUserRights rights(admin);
    kit::ScopedUserRightsOverride rights_override(&rights);
    const kit::PathName& temp = admin ? system_temp_ : user_temp_;

    EXPECT_TRUE(MoveSetupOutOfInstallDir(setup_));

    EXPECT_FALSE(kit::PathExists(setup_));
    const kit::PathName moved = MovedFileIn(temp);
    const std::vector<FaultInjectingFileSystem::Call> moves =
        fs_.CallsOf(FaultInjectingFileSystem::Op::kMove);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].path, moved);
    EXPECT_TRUE(moves[1].other.empty());
    EXPECT_TRUE(moves[1].flags & MOVEFILE_DELAY_UNTIL_REBOOT);
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(kit::PathName(current).value().rfind(temp.value(), 0), 0u);
    EXPECT_THAT(log_.text(), HasSubstr("Attempting to move setup.exe to: " +
                                       kit::WideToUTF8(moved.value())));
  }
}

TEST_F(MoveSetupOutOfInstallDirTest, AFailedMoveLeavesTheProgramInPlace) {
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kMove;
  fault.path = setup_;
  fs_.AddFault(fault);

  EXPECT_FALSE(MoveSetupOutOfInstallDir(setup_));

  EXPECT_TRUE(kit::PathExists(setup_));
  EXPECT_THAT(log_.text(), HasSubstr("Failed to move setup.exe to "));
}

// The one test that waits the helper's full ten seconds.
TEST_F(MoveSetupOutOfInstallDirTest,
       WithoutDeletionAtRebootTheHelperDeletesTheMovedProgram) {
  // The second move is the scheduling at reboot.
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kMove;
  fault.nth = 2;
  fs_.AddFault(fault);

  EXPECT_TRUE(MoveSetupOutOfInstallDir(setup_));

  const kit::PathName moved = MovedFileIn(system_temp_);
  ASSERT_FALSE(moved.empty());
  bool gone = false;
  for (int i = 0; i < 600 && !gone; ++i) {
    gone = !kit::PathExists(moved);
    if (!gone) ::Sleep(100);
  }
  EXPECT_TRUE(gone);
}

using RemoveInstallerFilesTest = InstallerFilesTest;

TEST_F(RemoveInstallerFilesTest, LeavesNothingOfTheInstallButTheMovedSetup) {
  MakeInstallerFile(target_.Append(L"1.0.0.0\\Installer\\archive.7z"));
  MakeInstallerFile(target_.Append(L"1.0.0.0\\Installer\\sub\\x.dat"));
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, setup_, &status);

  EXPECT_EQ(status, kUninstallDone);
  EXPECT_FALSE(kit::PathExists(company_));
  EXPECT_TRUE(kit::DirectoryExists(scratch_.path()));
  const kit::PathName moved = MovedFileIn(system_temp_);
  const std::vector<FaultInjectingFileSystem::Call> moves =
      fs_.CallsOf(FaultInjectingFileSystem::Op::kMove);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].path, moved);
  EXPECT_TRUE(moves[1].flags & MOVEFILE_DELAY_UNTIL_REBOOT);
}

TEST_F(RemoveInstallerFilesTest, ARelativeSetupPathIsReadWhereSetupStarted) {
  ASSERT_TRUE(::SetCurrentDirectoryW(setup_.DirName().value().c_str()));
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, kit::PathName(L"setup.exe"), &status);

  EXPECT_EQ(status, kUninstallDone);
  EXPECT_FALSE(kit::PathExists(company_));
  MovedFileIn(system_temp_);
}

TEST_F(RemoveInstallerFilesTest, TheClimbStopsQuietlyAtAFolderWithContent) {
  const kit::PathName profile = company_.Append(L"Kestrav\\User Data\\x");
  MakeInstallerFile(profile);
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, setup_, &status);

  EXPECT_EQ(status, kUninstallDone);
  EXPECT_FALSE(kit::PathExists(target_));
  EXPECT_TRUE(kit::PathExists(profile));
}

TEST_F(RemoveInstallerFilesTest,
       EveryEntryIsTriedAndAFailureFailsTheUninstall) {
  const kit::PathName stuck = target_.Append(L"1.0.0.0\\Installer\\a.dat");
  const kit::PathName loose = target_.Append(L"1.0.0.0\\Installer\\z.dat");
  MakeInstallerFile(stuck);
  MakeInstallerFile(loose);
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kRemoveTree;
  fault.path = stuck;
  fs_.AddFault(fault);
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, setup_, &status);

  EXPECT_EQ(status, kUninstallFailed);
  EXPECT_TRUE(kit::PathExists(stuck));
  EXPECT_FALSE(kit::PathExists(loose));
  EXPECT_THAT(log_.text(), HasSubstr("Failed to delete path: " +
                                     kit::WideToUTF8(stuck.value())));
}

TEST_F(RemoveInstallerFilesTest,
       AVersionDirectoryWithContentFailsTheUninstall) {
  const kit::PathName left = target_.Append(L"1.0.0.0\\left.dll");
  MakeInstallerFile(left);
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, setup_, &status);

  EXPECT_EQ(status, kUninstallFailed);
  EXPECT_FALSE(kit::PathExists(setup_.DirName()));
  EXPECT_TRUE(kit::PathExists(left));
}

TEST_F(RemoveInstallerFilesTest, OnlyASucceededUninstallIsCleanedUp) {
  for (const InstallStatus before :
       {kUninstallFailed, kUninstallCancelled, kNotInstalled}) {
    InstallStatus status = before;
    RemoveInstallerFiles(target_, setup_, &status);
    EXPECT_EQ(status, before);
    EXPECT_TRUE(kit::PathExists(setup_));
  }
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(RemoveInstallerFilesTest, ASetupFromElsewhereLeavesFilesAndStatusAlone) {
  const kit::PathName outside = scratch_.Append(L"Downloads\\setup.exe");
  MakeInstallerFile(outside);
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(target_, outside, &status);

  EXPECT_EQ(status, kUninstallDone);
  EXPECT_TRUE(kit::PathExists(outside));
  EXPECT_TRUE(kit::PathExists(setup_));
  EXPECT_THAT(log_.text(), HasSubstr("setup.exe is not in target path. "
                                     "Skipping installer cleanup."));
}

TEST_F(RemoveInstallerFilesTest, WithoutATargetTheUninstallFails) {
  InstallStatus status = kUninstallDone;

  RemoveInstallerFiles(kit::PathName(), setup_, &status);

  EXPECT_EQ(status, kUninstallFailed);
  EXPECT_TRUE(kit::PathExists(setup_));
  EXPECT_THAT(log_.text(), HasSubstr("No installation destination path."));
}

}  // namespace
}  // namespace installer
