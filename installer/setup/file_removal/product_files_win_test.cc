#include "installer/setup/file_removal/product_files_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

using ::testing::HasSubstr;

void MakeProductFile(const kit::PathName& path) {
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(path.DirName(), nullptr));
  const kit::OwnedHandle file(::CreateFileW(
      path.value().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(file.is_valid()) << kit::WideToUTF8(path.value());
}

// Every path below `root`, relative to it, sorted.
std::vector<std::wstring> Tree(const kit::PathName& root) {
  std::vector<std::wstring> paths;
  kit::DirectoryWalker walker(
      root, true,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName p = walker.Next(); !p.empty(); p = walker.Next())
    paths.push_back(p.value().substr(root.value().size() + 1));
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A user-level uninstall of the stable mode, its install folders in a scratch
// directory: the target is "<scratch>\Local\...\Application", with version
// 1.0.0.0 whose installer directory holds the running setup.
class DeleteTreskFilesAndFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    overrides_ = test_support::OverrideInstallRoots(scratch_);
    state_.Initialize(kit::CommandLineArgs(L"setup.exe --uninstall"),
                      InitialPreferences(), InstallationState());
    target_ = state_.target_path();
    ASSERT_FALSE(target_.empty());
    setup_ = target_.Append(L"1.0.0.0\\Installer\\setup.exe");
    MakeProductFile(setup_);
  }
  void TearDown() override {
    for (const kit::OwnedHandle& process : processes_) {
      ::TerminateProcess(process.get(), 99);
      ::WaitForSingleObject(process.get(), INFINITE);
    }
    install_modes::SetInstallDetails(nullptr);
  }

  HANDLE StartBrowserIn(const kit::PathName& directory) {
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    test_support::StandInSettings settings;
    settings.stop_event = L"never signalled";
    EXPECT_TRUE(test_support::InstallStandInBrowser(directory, settings));
    processes_.push_back(kit::LaunchProcess(
        kit::CommandLineArgs(directory.Append(L"kestrav.exe").value())));
    EXPECT_TRUE(processes_.back().is_valid());
    EXPECT_TRUE(test_support::WaitForStandInRuns(directory, 1));
    return processes_.back().get();
  }

  // The target is read from the product's registered install, when one is
  // there: another test's, whose files these tests delete, unless it waits.
  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  InstallerState state_;
  kit::PathName target_;
  kit::PathName setup_;
  std::vector<kit::OwnedHandle> processes_;
};

TEST_F(DeleteTreskFilesAndFoldersTest, LeavesOnlyTheRunningSetupsDirectory) {
  for (const wchar_t* file :
       {L"kestrav.exe", L"top.txt", L"1.0.0.0\\a.dll",
        L"1.0.0.0\\Locales\\en.pak", L"1.0.0.0\\Installer\\archive.7z",
        L"0.9.0.0\\old.dll"}) {
    MakeProductFile(target_.Append(file));
  }
  const kit::PathName temp = target_.DirName().Append(L"Temp");
  MakeProductFile(temp.Append(L"unpacked\\x.bin"));

  EXPECT_TRUE(DeleteTreskFilesAndFolders(state_, setup_));

  EXPECT_THAT(Tree(target_),
              ::testing::ElementsAre(L"1.0.0.0", L"1.0.0.0\\Installer",
                                     L"1.0.0.0\\Installer\\archive.7z",
                                     L"1.0.0.0\\Installer\\setup.exe"));
  EXPECT_FALSE(kit::PathExists(temp));
  EXPECT_THAT(log_.text(),
              HasSubstr("Deleting install path " +
                        kit::WideToUTF8(target_.Append(L"top.txt").value())));
}

TEST_F(DeleteTreskFilesAndFoldersTest, ASetupFromElsewhereLeavesNothing) {
  MakeProductFile(target_.Append(L"1.0.0.0\\a.dll"));
  const kit::PathName outside = scratch_.Append(L"Downloads\\setup.exe");
  MakeProductFile(outside);

  EXPECT_TRUE(DeleteTreskFilesAndFolders(state_, outside));

  EXPECT_THAT(Tree(target_), ::testing::IsEmpty());
  EXPECT_TRUE(kit::PathExists(outside));
}

TEST_F(DeleteTreskFilesAndFoldersTest,
       ARunningBrowserIsEndedAndItsFileDeletedOnTheSecondTry) {
  HANDLE in_target = StartBrowserIn(target_);
  HANDLE in_sibling = StartBrowserIn(kit::PathName(target_.value() + L"2"));
  HANDLE elsewhere = StartBrowserIn(scratch_.Append(L"Other"));
  const kit::PathName browser = target_.Append(L"kestrav.exe");

  EXPECT_TRUE(DeleteTreskFilesAndFolders(state_, setup_));

  EXPECT_THAT(log_.text(), HasSubstr("Failed to delete path (1st try): " +
                                     kit::WideToUTF8(browser.value())));
  EXPECT_THAT(log_.text(), ::testing::Not(HasSubstr("2nd try")));
  EXPECT_FALSE(kit::PathExists(browser));
  ASSERT_EQ(::WaitForSingleObject(in_target, 0), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  EXPECT_TRUE(::GetExitCodeProcess(in_target, &exit_code));
  EXPECT_EQ(exit_code, 2u);
  EXPECT_EQ(::WaitForSingleObject(in_sibling, 0),
            static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(::WaitForSingleObject(elsewhere, 0),
            static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(DeleteTreskFilesAndFoldersTest, AFileThatStaysHeldFailsTheSecondTry) {
  const kit::PathName held = target_.Append(L"held.dll");
  MakeProductFile(held);
  const kit::OwnedHandle handle(
      ::CreateFileW(held.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(handle.is_valid());

  EXPECT_FALSE(DeleteTreskFilesAndFolders(state_, setup_));

  EXPECT_THAT(log_.text(), HasSubstr("Failed to delete path (2nd try): " +
                                     kit::WideToUTF8(held.value())));
  EXPECT_TRUE(kit::PathExists(held));
}

TEST(DeleteTreskFilesAndFoldersWithoutTargetTest, Fails) {
  kit::test_support::ScopedLogCapture log;
  const InstallerState state;
  EXPECT_FALSE(
      DeleteTreskFilesAndFolders(state, kit::PathName(L"C:\\setup.exe")));
  EXPECT_THAT(log.text(),
              HasSubstr("DeleteTreskFilesAndFolders: no installation "
                        "destination path."));
}

struct ProfileCase {
  const char* name;
  bool company_has_more;
  bool product_has_more;
  bool profile_undeletable;
  bool product_left;
  bool company_left;
};

class DeleteUserDataDirectoryTest
    : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DeleteUserDataDirectoryTest, RemovesTheProfileAndTheFoldersItEmpties) {
  const ProfileCase& c = GetParam();
  kit::test_support::ScratchDir scratch;
  kit::test_support::ScopedLogCapture log;
  test_support::FaultInjectingFileSystem fs;
  ScopedFileSystemOverride override(&fs);
  const kit::PathName company = scratch.Append(L"Nimbrook");
  const kit::PathName product = company.Append(L"Kestrav");
  const kit::PathName profile = product.Append(L"User Data");
  MakeProductFile(profile.Append(L"Default\\Preferences"));
  if (c.company_has_more) MakeProductFile(company.Append(L"Other\\x"));
  if (c.product_has_more) MakeProductFile(product.Append(L"x.log"));
  if (c.profile_undeletable) {
    test_support::FaultInjectingFileSystem::Fault fault;
    fault.op = test_support::FaultInjectingFileSystem::Op::kRemoveTree;
    fault.path = profile;
    fs.AddFault(fault);
  }

  DeleteUserDataDirectory(profile);

  EXPECT_EQ(kit::PathExists(profile), c.profile_undeletable);
  EXPECT_EQ(kit::PathExists(product), c.product_left);
  EXPECT_EQ(kit::PathExists(company), c.company_left);
  if (c.profile_undeletable) {
    EXPECT_THAT(log.text(), HasSubstr("Failed to delete user profile dir: " +
                                      kit::WideToUTF8(profile.value())));
  }
}

constexpr ProfileCase kProfileCases[] = {
    {"AllGo", false, false, false, false, false},
    {"CompanyHasMore", true, false, false, false, true},
    {"ProductHasMore", false, true, false, true, true},
    {"ProfileUndeletable", false, false, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DeleteUserDataDirectoryTest,
                         ::testing::ValuesIn(kProfileCases),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace installer
