// The test composition of tunnelkeep: the program's own entry and resources,
// linked as the shipped program is, with the facilities Wine lacks replaced
// by fakes that append each call to the journal beside the program
// (vpn/common/testing/call_journal_win.h): the filtering platform, the IP
// helper's notifications, the service settings Wine cannot make, the
// launches in users' sessions (one signed-in user) and the security given
// to files. The tunnel library beside it is the stand-in
// (stand_in_tunnel_library_win.cc). Never shipped.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/recording_service_control_manager_win.h"
#include "kit/win/path_acl.h"
#include "kit/win/service_control_manager.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/session_launch_api_win.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/tunnelkeep/service/wireguard_service_runner_win.h"
#include "vpn/tunnelkeep/testing/announced_adapter_ip_helper_win.h"
#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"
#include "vpn/tunnelkeep/tunnel_role_win.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

namespace {

// The filtering platform's model, with its sessions, transactions and
// filters journaled ("wfp ..."; a filter by its name).
class JournaledFilteringPlatform
    : public vpn::test_support::FakeFilteringPlatform {
 public:
  explicit JournaledFilteringPlatform(
      const vpn::test_support::CallJournal& journal)
      : journal_(journal) {}

  DWORD EngineOpen(UINT32 session_flags, HANDLE* engine) override {
    return Journaled(FakeFilteringPlatform::EngineOpen(session_flags, engine),
                     "open");
  }
  DWORD EngineClose(HANDLE engine) override {
    return Journaled(FakeFilteringPlatform::EngineClose(engine), "close");
  }
  DWORD TransactionBegin(HANDLE engine) override {
    return Journaled(FakeFilteringPlatform::TransactionBegin(engine), "begin");
  }
  DWORD TransactionCommit(HANDLE engine) override {
    return Journaled(FakeFilteringPlatform::TransactionCommit(engine),
                     "commit");
  }
  DWORD TransactionAbort(HANDLE engine) override {
    return Journaled(FakeFilteringPlatform::TransactionAbort(engine), "abort");
  }
  DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                  UINT64* id) override {
    const DWORD error = FakeFilteringPlatform::FilterAdd(engine, filter, id);
    if (error == NO_ERROR) {
      const std::string name = kit::WideToUTF8(filter.displayData.name);
      {
        const std::lock_guard lock(mutex_);
        names_[*id] = name;
      }
      journal_.Append("wfp filter " + name);
    }
    return error;
  }
  DWORD FilterDeleteById(HANDLE engine, UINT64 id) override {
    std::string name;
    {
      const std::lock_guard lock(mutex_);
      name = names_[id];
    }
    return Journaled(FakeFilteringPlatform::FilterDeleteById(engine, id),
                     "delete " + name);
  }

 private:
  DWORD Journaled(DWORD error, const std::string& what) const {
    if (error == NO_ERROR) journal_.Append("wfp " + what);
    return error;
  }

  const vpn::test_support::CallJournal& journal_;
  std::mutex mutex_;
  std::map<UINT64, std::string> names_;
};

// Files and folders made with the default security, each descriptor given
// journaled ("acl <operation> <path> <SDDL>").
class JournaledPathAcl : public kit::test_support::FakePathAcl {
 public:
  explicit JournaledPathAcl(const vpn::test_support::CallJournal& journal)
      : journal_(journal) {}

  bool CreateDirectoryWithDescriptor(const kit::PathName& path,
                                     const wchar_t* descriptor) override {
    const std::lock_guard lock(mutex_);
    return JournalNew(
        FakePathAcl::CreateDirectoryWithDescriptor(path, descriptor));
  }
  kit::OwnedHandle CreateFileWithDescriptor(
      const kit::PathName& path, const wchar_t* descriptor) override {
    const std::lock_guard lock(mutex_);
    kit::OwnedHandle file =
        FakePathAcl::CreateFileWithDescriptor(path, descriptor);
    JournalNew(file.is_valid());
    return file;
  }
  kit::OwnedHandle OpenForDaclChange(const kit::PathName& path) override {
    const std::lock_guard lock(mutex_);
    return FakePathAcl::OpenForDaclChange(path);
  }
  bool SetProtectedDacl(HANDLE object, const wchar_t* descriptor) override {
    const std::lock_guard lock(mutex_);
    return JournalNew(FakePathAcl::SetProtectedDacl(object, descriptor));
  }

 private:
  bool JournalNew(bool done) {
    if (done && !descriptors().empty()) {
      const Descriptor& last = descriptors().back();
      journal_.Append("acl " + kit::WideToUTF8(last.operation) + " " +
                      kit::WideToUTF8(last.path) + " " +
                      kit::WideToUTF8(last.sddl));
    }
    return done;
  }

  const vpn::test_support::CallJournal& journal_;
  std::mutex mutex_;
};

// One signed-in user, whose launches are journaled ("session launch
// <command line>") and not made.
class JournaledSessions : public vpn::test_support::FakeSessionLaunchApi {
 public:
  explicit JournaledSessions(const vpn::test_support::CallJournal& journal)
      : journal_(journal) {
    AddProcess({.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});
  }

  kit::OwnedHandle LaunchProcessAsUser(const kit::CommandLineArgs& command,
                                       HANDLE token) override {
    const std::lock_guard lock(mutex_);
    journal_.Append("session launch " + kit::WideToUTF8(command.ToString()));
    return FakeSessionLaunchApi::LaunchProcessAsUser(command, token);
  }
  std::vector<vpn::ProcessEntry> ListProcesses() override {
    const std::lock_guard lock(mutex_);
    return FakeSessionLaunchApi::ListProcesses();
  }
  kit::OwnedHandle OpenProcess(DWORD process_id) override {
    const std::lock_guard lock(mutex_);
    return FakeSessionLaunchApi::OpenProcess(process_id);
  }
  kit::OwnedHandle OpenProcessToken(HANDLE process) override {
    const std::lock_guard lock(mutex_);
    return FakeSessionLaunchApi::OpenProcessToken(process);
  }

 private:
  const vpn::test_support::CallJournal& journal_;
  std::mutex mutex_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  kit::PathName program_dir;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir);
  const kit::PathName journal_path =
      program_dir.Append(vpn::test_support::kCallJournalName);
  const vpn::test_support::CallJournal journal(journal_path);

  // Registered, with the app's toasts enabled, as on a desktop.
  vpn::test_support::FakeToastApi toasts;
  toasts.set_recorder(
      [&journal](const std::string& line) { journal.Append("toast " + line); });
  JournaledFilteringPlatform filtering_platform(journal);
  vpn::test_support::AnnouncedAdapterIpHelper ip_helper(journal_path);
  kit::test_support::RecordingServiceControlManager service_control_manager(
      kit::CreateSystemServiceControlManager(),
      [&journal](const std::wstring& line) {
        journal.Append("scm " + kit::WideToUTF8(line));
      });
  JournaledPathAcl acl(journal);
  const kit::ScopedPathAclOverride use_acl(&acl);
  JournaledSessions sessions(journal);
  const vpn::ScopedSessionLaunchApiOverride use_sessions(&sessions);

  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &toasts;
  bindings.filtering_platform = &filtering_platform;
  bindings.ip_helper = &ip_helper;
  bindings.service_control_manager = &service_control_manager;
  bindings.terminate_process = [&journal](UINT exit_code) {
    journal.Append("terminate " + std::to_string(exit_code));
    ::TerminateProcess(::GetCurrentProcess(), exit_code);
  };
  vpn::TunnelkeepRoles roles;
  roles.run_service = [](const vpn::TunnelkeepBindings& bindings) {
    return vpn::RunWireguardService(*bindings.service_control_manager);
  };
  // The service manager sees no exit code of a service's process.
  roles.run_tunnel = [&journal](const kit::PathName& config_path,
                                const vpn::TunnelkeepBindings& bindings) {
    const int exit_code = vpn::RunTunnelRole(config_path, bindings);
    journal.Append("connect exit " + std::to_string(exit_code));
    return exit_code;
  };
  return vpn::RunTunnelkeepProcess(roles, bindings);
}
