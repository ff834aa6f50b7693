// The swap that an update made while the browser ran registers, run by the
// built setup program as the updater runs it: the stored command line,
// started as it is.

#include <gtest/gtest.h>
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "installer/setup/file_removal/close_browser_processes_win.h"
#include "installer/setup/new_version/install_new_version_win.h"
#include "installer/setup/new_version/testing/registration_keys_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/testing/singleton_holder_process_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/version_number.h"
#include "kit/win/file_name_compare.h"
#include "kit/win/file_util.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"
#include "kit/win/process_cleanup.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using test_support::ReadTestFile;
using test_support::WriteTestFile;

constexpr REGSAM kProgramView = KEY_WOW64_32KEY;
constexpr char kOldVersion[] = "1.0.0.0";

// Not timing checks: only bounds on a hang. The background deletion waits
// fifteen seconds before it starts.
constexpr DWORD kProgramWait = 120000;

// The processes of `program` started by the process `parent_id`, opened to be
// waited for.
std::vector<kit::OwnedHandle> ChildrenRunning(DWORD parent_id,
                                              const kit::PathName& program) {
  std::vector<kit::OwnedHandle> children;
  const kit::OwnedHandle snapshot(
      ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {sizeof(entry)};
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ParentProcessID != parent_id) continue;
    kit::OwnedHandle process(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                      entry.th32ProcessID));
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (process.is_valid() &&
        ::QueryFullProcessImageNameW(process.get(), 0, image, &length) &&
        kit::FileNamesEqualIgnoringCase(std::wstring(image, length),
                                        program.value())) {
      children.push_back(std::move(process));
    }
  }
  return children;
}

// A user-level install in a scratch folder, updated for real while the
// stand-in browser runs from it. The install is run in this process; its own
// setup is a plain file, so its children cannot start and stay off the
// prefix's folders. The setup that the update leaves in the new version's
// directory, which the swap's command names, is then the built program.
class RenameProgramTest : private test_support::RegistrationKeys,
                          public test_support::InstallListTestBase {
 protected:
  void TearDown() override {
    // Nothing started from the install may outlive the test.
    const InstallDirProcessFilter from_target(Target());
    kit::CleanupProcesses(L"setup.exe", 0, 1, &from_target);
    if (browser_.is_valid()) ::TerminateProcess(browser_.get(), 0);
    InstallListTestBase::TearDown();
  }

  // Unpacks `version` with `browser` as its browser and installs it over
  // `current_`.
  InstallStatus Install(const kit::VersionNumber& version,
                        const kit::PathName& browser) {
    InitializeState({});
    EXPECT_TRUE(kit::RemoveTree(scratch_.Append(L"unpack")));
    const kit::PathName version_dir =
        source_.Append(kit::ASCIIToWide(version.ToString()));
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(version_dir, nullptr));
    WriteTestFile(version_dir.Append(L"payload.dll"), version.ToString());
    EXPECT_TRUE(::CopyFileW(browser.value().c_str(),
                            source_.Append(L"kestrav.exe").value().c_str(),
                            FALSE));
    WriteTestFile(source_.Append(L"tresk_proxy.exe"), "proxy");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(setup_.DirName(), nullptr));
    WriteTestFile(setup_, "setup");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(temp_, nullptr));
    WriteTestFile(temp_.Append(L"tresk.7z"), "archive");
    state_.set_archive_path(temp_.Append(L"tresk.7z"));
    InitialPreferences preferences;
    EXPECT_TRUE(preferences.Parse(R"({"distribution": {}})"));
    const InstallParams params{
        state_, installation_state_, setup_, current_, source_, temp_, version,
        1234};
    kit::test_support::ScopedLogCapture quiet;
    const InstallStatus status =
        InstallNewVersion(params, kit::PathName(), preferences);
    EXPECT_TRUE(kit::RemoveTree(temp_));
    current_ = version;
    return status;
  }

  // The stand-in browser of the old version, running from the install until
  // `stop_` is signalled.
  void StartOldBrowser() {
    test_support::StandInSettings settings;
    settings.stop_event = L"Local\\KestravRenameProgramStop-" +
                          kit::GuidToString(kit::GenerateRandomGuid());
    stop_.reset(
        ::CreateEventW(nullptr, TRUE, FALSE, settings.stop_event.c_str()));
    ASSERT_TRUE(stop_.is_valid());
    ASSERT_TRUE(
        test_support::InstallStandInBrowser(Target(), settings, kOldVersion));
    old_browser_ = ReadTestFile(Target(L"kestrav.exe"));
    browser_ = kit::LaunchProcess(
        kit::CommandLineArgs(Target(L"kestrav.exe").value()));
    ASSERT_TRUE(browser_.is_valid());
    ASSERT_TRUE(test_support::WaitForStandInRuns(Target(), 1));
  }

  void StopOldBrowser() {
    ::SetEvent(stop_.get());
    ASSERT_EQ(::WaitForSingleObject(browser_.get(), kProgramWait),
              WAIT_OBJECT_0);
    browser_.reset();
  }

  // Lays the update of this build while the old browser runs, puts the built
  // setup where the update left the new version's, stops the browser and
  // reads the swap's command as the updater finds it into `command_line`.
  void UpdateWhileInUse(std::wstring* command_line) {
    EXPECT_EQ(Install(kit::VersionNumber(kOldVersion),
                      test_support::StandInBrowserPath()),
              kFirstInstallDone);
    StartOldBrowser();
    EXPECT_EQ(Install(new_version_, kit::PathName(KESTRAV_NEW_BUILD)),
              kInUseUpdated);
    EXPECT_TRUE(
        ::CopyFileW(KESTRAV_SETUP_PROGRAM, NewSetup().value().c_str(), FALSE));
    StopOldBrowser();

    AppCommand command;
    ASSERT_TRUE(command.Initialize(
        kit::RegistryKey(HKEY_CURRENT_USER, GetAppCommandKeyPath(L"cmd"),
                         KEY_QUERY_VALUE | kProgramView)));
    EXPECT_EQ(ClientsValue(L"cmd"), command.command_line());
    *command_line = command.command_line();
  }

  // Starts `command_line` as one command line, as the updater does, and
  // waits for it; its exit code, or -1 when it did not run.
  int RunAsTheUpdater(const std::wstring& command_line, DWORD* process_id) {
    std::wstring text = command_line;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &info)) {
      return -1;
    }
    const kit::OwnedHandle process(info.hProcess);
    ::CloseHandle(info.hThread);
    *process_id = info.dwProcessId;
    DWORD exit_code = 0;
    if (::WaitForSingleObject(process.get(), kProgramWait) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process.get(), &exit_code)) {
      return -1;
    }
    return static_cast<int>(exit_code);
  }

  kit::PathName Target(const wchar_t* relative = nullptr) const {
    return relative ? state_.target_path().Append(relative)
                    : state_.target_path();
  }
  kit::PathName NewSetup() const {
    return state_.VersionInstallerDir(new_version_).Append(L"setup.exe");
  }
  std::optional<std::wstring> ClientsValue(const wchar_t* name) const {
    return ReadString(HKEY_CURRENT_USER, kProgramView, GetClientsKeyPath(),
                      name);
  }

  kit::test_support::FakePathAcl acl_;
  kit::ScopedPathAclOverride acl_override_{&acl_};
  const kit::PathName setup_ = scratch_.Append(L"setup\\setup.exe");
  const kit::PathName temp_ = scratch_.Append(L"work");
  const kit::PathName source_ = scratch_.Append(L"unpack\\Tresk-bin");
  const kit::VersionNumber new_version_{
      kit::WideToUTF8(KESTRAV_PRODUCT_VERSION)};
  kit::VersionNumber current_;
  kit::OwnedHandle stop_;
  kit::OwnedHandle browser_;
  std::string old_browser_;
};

TEST_F(RenameProgramTest, TheRegisteredCommandSwapsTheBrowserAndDeletesTheOld) {
  std::wstring command;
  ASSERT_NO_FATAL_FAILURE(UpdateWhileInUse(&command));
  ASSERT_FALSE(command.empty());
  ASSERT_TRUE(ClientsValue(L"opv"));
  const kit::PathName old_version_dir =
      Target().Append(kit::ASCIIToWide(kOldVersion));
  ASSERT_TRUE(kit::PathExists(old_version_dir));

  DWORD swap_id = 0;
  ASSERT_EQ(RunAsTheUpdater(command, &swap_id), kRenameDone);
  // The background deletion is the swap's child of the same program; the
  // swap's crash handler may still be there too.
  std::vector<int> exit_codes;
  for (const kit::OwnedHandle& child : ChildrenRunning(swap_id, NewSetup())) {
    DWORD exit_code = 0;
    ASSERT_EQ(::WaitForSingleObject(child.get(), kProgramWait), WAIT_OBJECT_0);
    ASSERT_TRUE(::GetExitCodeProcess(child.get(), &exit_code));
    exit_codes.push_back(static_cast<int>(exit_code));
  }

  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")),
            ReadTestFile(kit::PathName(KESTRAV_NEW_BUILD)));
  EXPECT_EQ(ReadTestFile(Target(L"tresk_proxy.exe")), "proxy");
  for (const wchar_t* gone : {L"new_tresk.exe", L"old_tresk.exe",
                              L"new_tresk_proxy.exe", L"old_tresk_proxy.exe"}) {
    EXPECT_FALSE(kit::PathExists(Target(gone))) << kit::WideToUTF8(gone);
  }
  for (const wchar_t* gone : {L"opv", L"cpv", L"cmd"}) {
    EXPECT_EQ(ClientsValue(gone), std::nullopt) << kit::WideToUTF8(gone);
  }
  EXPECT_FALSE(kit::RegistryKey(HKEY_CURRENT_USER, GetAppCommandKeyPath(L"cmd"),
                                KEY_QUERY_VALUE | kProgramView)
                   .Valid());
  EXPECT_EQ(std::count(exit_codes.begin(), exit_codes.end(),
                       static_cast<int>(kDeleteOldVersionsDone)),
            1);
  EXPECT_FALSE(kit::PathExists(old_version_dir));
  EXPECT_TRUE(kit::PathExists(NewSetup()));
}

TEST_F(RenameProgramTest, WithoutTheNewBrowserTheOldOneStays) {
  std::wstring command;
  ASSERT_NO_FATAL_FAILURE(UpdateWhileInUse(&command));
  ASSERT_FALSE(command.empty());
  ASSERT_TRUE(kit::RemoveFile(Target(L"new_tresk.exe")));

  DWORD swap_id = 0;
  EXPECT_EQ(RunAsTheUpdater(command, &swap_id), kRenameFailed);

  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), old_browser_);
  EXPECT_FALSE(kit::PathExists(Target(L"old_tresk.exe")));
  EXPECT_EQ(ClientsValue(L"cmd"), command);
  EXPECT_TRUE(ClientsValue(L"opv"));
}

// Another setup at work on the install keeps the swap out; the updater is
// told nothing but the exit code, and the swap can run later.
TEST_F(RenameProgramTest, ABusyInstallKeepsTheSwapOutUntilItIsFree) {
  std::wstring command;
  ASSERT_NO_FATAL_FAILURE(UpdateWhileInUse(&command));
  ASSERT_FALSE(command.empty());
  const test_support::TreeSnapshot files = test_support::SnapshotTree(Target());
  const kit::OwnedHandle holder =
      test_support::StartStayingSingletonHolder(Target(), kProgramWait);
  ASSERT_TRUE(holder.is_valid());

  DWORD swap_id = 0;
  const int busy = RunAsTheUpdater(command, &swap_id);
  ::TerminateProcess(holder.get(), 0);
  ::WaitForSingleObject(holder.get(), kProgramWait);

  EXPECT_EQ(busy, kSetupBusy);
  EXPECT_EQ(test_support::SnapshotTree(Target()), files);
  EXPECT_EQ(ClientsValue(L"cmd"), command);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kProgramView, GetClientStateKeyPath(),
                      L"InstallerResult"),
            std::nullopt);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kProgramView, GetClientStateKeyPath(),
                      L"InstallerError"),
            std::nullopt);
  EXPECT_EQ(RunAsTheUpdater(command, &swap_id), kRenameDone);
}

}  // namespace
}  // namespace installer
