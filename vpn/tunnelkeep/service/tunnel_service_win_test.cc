#include "vpn/tunnelkeep/service/tunnel_service_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/directory_link_win.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/win/file_util.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/common/tunnel_service_removal_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/service/testing/tunnel_service_environment_win.h"

namespace vpn {
namespace {

using kit::test_support::FakePathAcl;
using kit::test_support::FakeServiceControlManager;
using ::testing::HasSubstr;
using ::testing::Not;
using Descriptor = FakePathAcl::Descriptor;
using Operation = FakeServiceControlManager::Operation;

constexpr wchar_t kServiceDirectorySddl[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
constexpr wchar_t kServiceFileSddl[] = L"D:P(A;;GRGWSD;;;SY)(A;;SD;;;BA)";

// The service manager is the fake; the poll between stop requests takes no
// time.
class TunnelServiceTest : public test_support::TunnelServiceEnvironment {
 protected:
  bool Launch(const std::wstring& config) {
    return LaunchWireguardService(scm_, config);
  }
  const FakeServiceControlManager::Service* TunnelService() const {
    return scm_.Find(GetWireguardTunnelServiceName());
  }
  // The directories in the configuration tree.
  std::vector<std::wstring> TreeNames() const { return NamesIn(config_tree()); }
  std::wstring CommandLineFor(const kit::PathName& config) const {
    return L"\"" + program_dir().Append(L"tunnelkeep.exe").value() +
           L"\" --connect=\"" + config.value() + L"\"";
  }

  FakeServiceControlManager scm_;

 private:
  ScopedStopPollSleepOverride no_sleep_{[](DWORD) {}};
};

// What Windows and the tunnel process read: the service exactly as the
// tunnel needs it, the file and the descriptors its private key sits behind.
TEST_F(TunnelServiceTest, ALaunchInstallsTheServiceAndTheLockedDownFile) {
  const std::string text = test_support::TestConfig(false);

  ASSERT_TRUE(Launch(test_support::EncodeConfig(text)));

  const std::optional<kit::PathName> path = GetLastUsedConfigPath();
  ASSERT_TRUE(path);
  const kit::PathName dir = path->DirName();
  EXPECT_EQ(dir.DirName(), config_tree());
  EXPECT_EQ(path->BaseName().value(), L"wireguard.orvane.conf");
  EXPECT_EQ(ReadConfigFile(*path), text);

  const FakeServiceControlManager::Service* service = TunnelService();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->display_name, GetWireguardTunnelServiceName());
  EXPECT_EQ(service->service_type,
            static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(service->start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(service->error_control, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  EXPECT_EQ(service->binary_path, CommandLineFor(*path));
  const wchar_t kDependencies[] = L"Nsi\0TcpIp\0";
  EXPECT_EQ(
      service->dependencies,
      std::vector<wchar_t>(std::begin(kDependencies), std::end(kDependencies)));
  EXPECT_EQ(service->sid_type,
            static_cast<DWORD>(SERVICE_SID_TYPE_UNRESTRICTED));
  ASSERT_TRUE(service->failure_actions);
  EXPECT_EQ(service->failure_actions->reset_period, 0u);
  ASSERT_EQ(service->failure_actions->actions.size(), 3u);
  const SC_ACTION_TYPE kTypes[] = {SC_ACTION_RESTART, SC_ACTION_RESTART,
                                   SC_ACTION_NONE};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(service->failure_actions->actions[i].Type, kTypes[i]);
    EXPECT_EQ(service->failure_actions->actions[i].Delay, 1u);
  }
  EXPECT_EQ(service->current_state, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(
      scm_.journal(),
      (std::vector<std::wstring>{
          L"CreateService " + GetWireguardTunnelServiceName(),
          L"SetServiceSidType 1", L"SetFailureActions", L"StartService"}));
  EXPECT_EQ(scm_.open_handle_count(), 0u);

  EXPECT_EQ(
      acl_.descriptors(),
      (std::vector<Descriptor>{
          {L"CreateDirectory", config_tree().value(), kServiceDirectorySddl},
          {L"CreateDirectory", dir.value(), kServiceDirectorySddl},
          {L"CreateFile", path->value(), kServiceFileSddl},
          {L"SetProtectedDacl", path->value(), kServiceFileSddl}}));
  EXPECT_EQ(LaunchesCounter(), 1u);
  EXPECT_TRUE(sessions_.launches().empty());
  // Paths and results only: never the key, never the text.
  EXPECT_THAT(log_.text(), Not(HasSubstr(test_support::kTestPrivateKey)));
  EXPECT_THAT(log_.text(), Not(HasSubstr("PrivateKey")));
}

// The next connection takes the tunnel down, tells the users, and leaves no
// earlier private key behind; a stored path outside the tree is nobody's to
// delete.
TEST_F(TunnelServiceTest, ANewConfigReplacesTheOneBeforeIt) {
  ASSERT_TRUE(
      Launch(test_support::EncodeConfig(test_support::TestConfig(false))));
  const kit::PathName first = *GetLastUsedConfigPath();
  const size_t recorded = acl_.descriptors().size();

  const std::string text = test_support::TestConfig(true);
  ASSERT_TRUE(Launch(test_support::EncodeConfig(text)));

  const kit::PathName second = *GetLastUsedConfigPath();
  EXPECT_NE(second.DirName(), first.DirName());
  EXPECT_FALSE(kit::PathExists(first.DirName()));
  EXPECT_EQ(ReadConfigFile(second), text);
  EXPECT_EQ(TreeNames(),
            std::vector<std::wstring>{second.DirName().BaseName().value()});
  EXPECT_EQ(TunnelService()->binary_path, CommandLineFor(second));
  EXPECT_EQ(sessions_.launches().size(), 1u);
  EXPECT_THAT(sessions_.launches()[0].command_line,
              HasSubstr(L"--notify-disconnected"));
  // The tree that exists is taken over with its descriptor made anew.
  const std::vector<Descriptor> added(acl_.descriptors().begin() + recorded,
                                      acl_.descriptors().end());
  EXPECT_EQ(
      added,
      (std::vector<Descriptor>{
          {L"SetProtectedDacl", config_tree().value(), kServiceDirectorySddl},
          {L"CreateDirectory", second.DirName().value(), kServiceDirectorySddl},
          {L"CreateFile", second.value(), kServiceFileSddl},
          {L"SetProtectedDacl", second.value(), kServiceFileSddl}}));
  EXPECT_EQ(LaunchesCounter(), 2u);

  // Stored paths whose directory is not inside the tree stay where they are.
  const kit::PathName outside = scratch_.Append(L"elsewhere");
  ASSERT_TRUE(::CreateDirectoryW(outside.value().c_str(), nullptr));
  for (const kit::PathName& stored :
       {outside.Append(L"wireguard.orvane.conf"),
        config_tree().Append(L"wireguard.orvane.conf"),
        config_tree().Append(L"..\\elsewhere\\wireguard.orvane.conf")}) {
    SCOPED_TRACE(kit::WideToUTF8(stored.value()));
    ASSERT_TRUE(SaveLastUsedConfigPath(stored));
    ASSERT_TRUE(Launch(test_support::EncodeConfig(text)));
    EXPECT_TRUE(kit::DirectoryExists(outside));
    EXPECT_TRUE(kit::DirectoryExists(config_tree()));
  }
}

// A reconnect whose setting the stored file already has: the manager passes
// no text, and the stored file and "ConfigPath" serve again unchanged.
TEST_F(TunnelServiceTest, AReconnectReusesTheStoredFile) {
  const std::string text = test_support::TestConfig(true);
  ASSERT_TRUE(Launch(test_support::EncodeConfig(text)));
  const kit::PathName stored = *GetLastUsedConfigPath();
  const size_t recorded = acl_.descriptors().size();
  ASSERT_EQ(GetLastUsedConfigWithLanSetting(true), std::nullopt);

  ASSERT_TRUE(Launch(L""));

  EXPECT_EQ(GetLastUsedConfigPath(), stored);
  EXPECT_EQ(ReadConfigFile(stored), text);
  EXPECT_EQ(TunnelService()->binary_path, CommandLineFor(stored));
  EXPECT_EQ(acl_.descriptors().size(), recorded);
  EXPECT_EQ(TreeNames().size(), 1u);
}

TEST_F(TunnelServiceTest, NothingIsInstalledWithoutAConfig) {
  struct Row {
    const char* what;
    std::wstring input;
    DWORD error;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> kUndecodable = {
      "Unable to decode wireguard config", "Unable to get wireguard config"};
  const Row kRows[] = {
      {"no stored path",
       L"",
       ERROR_FILE_NOT_FOUND,
       {"Unable to get wireguard config"}},
      {"not base64", L"not base64!", ERROR_INVALID_DATA, kUndecodable},
      {"short", L"QQ", ERROR_INVALID_DATA, kUndecodable},
      {"padding only", L"====", ERROR_INVALID_DATA, kUndecodable},
      {"white space", L" QUJD", ERROR_INVALID_DATA, kUndecodable},
      {"lone surrogate", std::wstring(L"QU") + wchar_t{0xD800} + L"J",
       ERROR_INVALID_DATA, kUndecodable},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    log_.Clear();
    EXPECT_FALSE(Launch(row.input));
    EXPECT_EQ(::GetLastError(), row.error);
    const std::vector<std::string> lines = log_.lines();
    ASSERT_GE(lines.size(), row.lines.size());
    const std::vector<std::string> tail(lines.end() - row.lines.size(),
                                        lines.end());
    EXPECT_EQ(tail, row.lines);
    EXPECT_EQ(TunnelService(), nullptr);
    EXPECT_FALSE(kit::PathExists(config_tree()));
    EXPECT_TRUE(acl_.descriptors().empty());
    EXPECT_FALSE(GetLastUsedConfigPath());
  }
}

// However far a launch gets, a failure leaves neither the service it created
// (it would connect at every boot) nor the directory with the key, and
// reports the error of the step that failed.
TEST_F(TunnelServiceTest, AFailedLaunchLeavesNothingBehind) {
  struct Row {
    const char* what;
    std::optional<FakePathAcl::Operation> acl_failure;
    std::optional<Operation> scm_failure;
    DWORD error;
    const char* line;
    bool created;  // the service was created (and must be deleted again)
  };
  const Row kRows[] = {
      {"config tree", FakePathAcl::Operation::kCreateDirectory, std::nullopt,
       ERROR_ACCESS_DENIED, "Failed to create config directory: ", false},
      {"file write", FakePathAcl::Operation::kCreateFile, std::nullopt,
       ERROR_DISK_FULL, "Failed to write config to file: ", false},
      {"file permissions", FakePathAcl::Operation::kSetProtectedDacl,
       std::nullopt, ERROR_ACCESS_DENIED,
       "Failed to set permissions to file: ", false},
      {"manager", std::nullopt, Operation::kOpenManager, ERROR_ACCESS_DENIED,
       "::OpenSCManager failed. service_name: ", false},
      {"create", std::nullopt, Operation::kCreateService,
       ERROR_SERVICE_MARKED_FOR_DELETE,
       "::CreateService failed. service_name: ", false},
      {"SID type", std::nullopt, Operation::kSetServiceSidType,
       ERROR_CALL_NOT_IMPLEMENTED, "Failed to configure service 0x80070078",
       true},
      {"failure actions", std::nullopt, Operation::kSetFailureActions,
       ERROR_ACCESS_DENIED, "SetServiceFailActions failed: 0x80070005", true},
      {"start", std::nullopt, Operation::kStartService,
       ERROR_SERVICE_REQUEST_TIMEOUT, "Failed to start service 0x8007041d",
       true},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    log_.Clear();
    scm_.ClearJournal();
    // Each row makes the tree anew, so that its one failure meets the step
    // it names.
    ASSERT_TRUE(kit::RemoveTree(config_tree()));
    if (row.acl_failure) acl_.Fail(*row.acl_failure, row.error);
    if (row.scm_failure) scm_.Fail(*row.scm_failure, row.error);

    ::SetLastError(ERROR_SUCCESS);
    ScopedTunnelServiceLock lock;
    const bool launched = InstallWireguardTunnelService(
        lock, scm_, test_support::EncodeConfig("text"));
    const DWORD error = ::GetLastError();
    scm_.ClearFailures();
    acl_.ClearFailures();

    EXPECT_FALSE(launched);
    EXPECT_EQ(error, row.error);
    EXPECT_THAT(log_.text(), HasSubstr(row.line));
    EXPECT_EQ(TunnelService(), nullptr);
    const std::vector<std::wstring>& journal = scm_.journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"DeleteService"),
              row.created ? 1 : 0);
    EXPECT_TRUE(TreeNames().empty());
    EXPECT_FALSE(GetLastUsedConfigPath());
    EXPECT_EQ(scm_.open_handle_count(), 0u);
  }
}

// Any user may create folders in the service's temporary directory: a
// "OrvaneVpn" planted there as a link to the user's own folder must not
// receive the key.
TEST_F(TunnelServiceTest, APlantedTreeIsRefusedAndItsTargetLeftAlone) {
  const kit::PathName target = scratch_.Append(L"attacker");
  ASSERT_TRUE(::CreateDirectoryW(target.value().c_str(), nullptr));
  ASSERT_TRUE(kit::test_support::PlantDirectoryLink(config_tree(), target));

  EXPECT_FALSE(
      Launch(test_support::EncodeConfig(test_support::TestConfig(false))));

  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_THAT(log_.text(),
              HasSubstr("Refusing config directory that is a link"));
  EXPECT_TRUE(acl_.descriptors().empty());
  EXPECT_EQ(TunnelService(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(target.Append(L"*").value().c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  int entries = 0;
  do {
    ++entries;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  EXPECT_EQ(entries, 2);  // "." and ".." only
}

// A tunnel that will not go keeps its place: no second service, no new file.
TEST_F(TunnelServiceTest, ALaunchStopsWhenTheOldTunnelWillNotGo) {
  FakeServiceControlManager::Service old;
  old.current_state = SERVICE_RUNNING;
  old.stop_behavior = FakeServiceControlManager::StopBehavior::kNeverStops;
  scm_.AddService(GetWireguardTunnelServiceName(), old);

  EXPECT_FALSE(Launch(test_support::EncodeConfig("text")));

  EXPECT_EQ(::GetLastError(),
            static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  EXPECT_EQ(log_.last_line(),
            "Failed to remove existing orvane wireguard service");
  EXPECT_FALSE(kit::PathExists(config_tree()));
  EXPECT_EQ(LaunchesCounter(), 1u);
}

}  // namespace
}  // namespace vpn
