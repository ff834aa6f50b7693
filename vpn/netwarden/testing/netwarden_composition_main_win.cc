// The test composition of netwarden: the program's own entry, linked as the
// shipped program is, with what Wine cannot show replaced and journaled
// beside the program (vpn/common/testing/call_journal_win.h): the access
// lists of its crash dump folders are recorded (Wine stores none and names
// its own user as every owner); the DNS handler is the real one, over a
// filtering platform's model, a RAS whose entry the test scripts, one fixed
// adapter named after the entry and a signed-in user whose starts are
// recorded, with its periods from the settings beside the program
// (netwarden_composition_files.h). Never shipped.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/win/path_acl.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/session_launch_api_win.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_ip_helper_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/netwarden/netwarden_process_win.h"
#include "vpn/netwarden/testing/netwarden_composition_files.h"
#include "vpn/netwarden/vpn_dns_handler_win.h"

namespace {

using vpn::test_support::CallJournal;

std::string ReadFileText(const kit::PathName& path) {
  std::ifstream in(std::filesystem::path(path.value()));
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

// The periods the settings file gives, else the shipped ones.
vpn::VpnDnsHandlerPeriods ReadPeriods(const kit::PathName& path) {
  vpn::VpnDnsHandlerPeriods periods;
  std::ifstream in(std::filesystem::path(path.value()));
  std::string name;
  long long milliseconds = 0;
  while (in >> name >> milliseconds) {
    if (name == "poll-ms")
      periods.poll = std::chrono::milliseconds(milliseconds);
    if (name == "exit-ms")
      periods.exit = std::chrono::milliseconds(milliseconds);
  }
  return periods;
}

// RAS with the entry's connection as the test's file says, read afresh at
// each size query (so that a list is read in one state).
class ScriptedRasApi : public vpn::test_support::FakeRasApi {
 public:
  explicit ScriptedRasApi(kit::PathName state_file)
      : state_file_(std::move(state_file)) {}

  DWORD EnumConnections(vpn::RasConnection* connections, DWORD* bytes,
                        DWORD* count) override {
    if (!connections) {
      RemoveConnection(kHandle);
      const std::string state = ReadFileText(state_file_);
      if (state.starts_with("connected")) {
        AddConnection({.entry_name = vpn::GetVpnEntryNameWide(),
                       .handle = kHandle,
                       .state = RASCS_Connected});
      } else if (state.starts_with("connecting")) {
        AddConnection({.entry_name = vpn::GetVpnEntryNameWide(),
                       .handle = kHandle,
                       .state = RASCS_ConnectDevice});
      }
    }
    return FakeRasApi::EnumConnections(connections, bytes, count);
  }

 private:
  inline static const HRASCONN kHandle = Handle(0x1E57);
  const kit::PathName state_file_;
};

// The filtering platform's model, journaling its sublayers, its filters as
// lines and each close with the filters left after it.
class JournaledFilteringPlatform
    : public vpn::test_support::FakeFilteringPlatform {
 public:
  explicit JournaledFilteringPlatform(const CallJournal& journal)
      : journal_(journal) {}

  DWORD SubLayerAdd(HANDLE engine, const FWPM_SUBLAYER0& sublayer) override {
    const DWORD error = FakeFilteringPlatform::SubLayerAdd(engine, sublayer);
    if (error == NO_ERROR) {
      journal_.Append("wfp sublayer " +
                      kit::WideToUTF8(sublayer.displayData.name));
    }
    return error;
  }
  DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                  UINT64* id) override {
    const DWORD error = FakeFilteringPlatform::FilterAdd(engine, filter, id);
    if (error == NO_ERROR)
      journal_.Append("wfp filter " + filters().back().line);
    return error;
  }
  DWORD EngineClose(HANDLE engine) override {
    const DWORD error = FakeFilteringPlatform::EngineClose(engine);
    if (error == NO_ERROR) {
      journal_.Append("wfp close, filters left " +
                      std::to_string(filters().size()));
    }
    return error;
  }

 private:
  const CallJournal& journal_;
};

// One signed-in user, whose starts are journaled as their command lines.
class JournaledSessionLaunchApi
    : public vpn::test_support::FakeSessionLaunchApi {
 public:
  explicit JournaledSessionLaunchApi(const CallJournal& journal)
      : journal_(journal) {
    AddProcess({.id = 4242, .exe_file = L"explorer.exe", .user = L"user"});
  }

  kit::OwnedHandle LaunchProcessAsUser(const kit::CommandLineArgs& command,
                                       HANDLE token) override {
    journal_.Append("launch " + kit::WideToUTF8(command.ToString()));
    return FakeSessionLaunchApi::LaunchProcessAsUser(command, token);
  }

 private:
  const CallJournal& journal_;
};

// The real handler. At its start, crash reporting is set up: it journals the
// profile directory and the access lists given so far (the service manager
// may end the process as soon as it has reported its stop, so nothing is
// left for the end).
class JournalingDnsHandler : public vpn::VpnDnsHandler {
 public:
  JournalingDnsHandler(vpn::ExitSignal& owner, vpn::FilteringPlatform& platform,
                       vpn::IpHelper& ip_helper,
                       vpn::VpnDnsHandlerPeriods periods,
                       const CallJournal& journal,
                       const kit::test_support::FakePathAcl& acl)
      : VpnDnsHandler(owner, platform, ip_helper, periods),
        journal_(journal),
        acl_(acl) {}

  void StartVPNConnectionChangeMonitoring() override {
    journal_.Append(
        "profile " +
        kit::WideToUTF8(vpn::GetVpnHelperServiceProfileDir().value()));
    for (const auto& descriptor : acl_.descriptors()) {
      journal_.Append("acl " + kit::WideToUTF8(descriptor.operation) + " " +
                      kit::WideToUTF8(descriptor.path) + " " +
                      kit::WideToUTF8(descriptor.sddl));
    }
    journal_.Append("dns-handler start");
    VpnDnsHandler::StartVPNConnectionChangeMonitoring();
  }

 private:
  const CallJournal& journal_;
  const kit::test_support::FakePathAcl& acl_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  kit::PathName program_dir;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir);
  const CallJournal journal(
      program_dir.Append(vpn::test_support::kCallJournalName));

  // Every folder is LocalSystem's unless a test says otherwise.
  kit::test_support::FakePathAcl acl;
  const kit::ScopedPathAclOverride use_acl(&acl);

  ScriptedRasApi ras(
      program_dir.Append(vpn::test_support::kNetwardenRasEntryName));
  const vpn::ScopedRasApiOverride use_ras(&ras);
  JournaledSessionLaunchApi sessions(journal);
  const vpn::ScopedSessionLaunchApiOverride use_sessions(&sessions);
  JournaledFilteringPlatform filtering_platform(journal);
  // The entry's adapter, found by its description; the install details are
  // known only once the process has set them up, so it is added at the
  // handler's making.
  vpn::test_support::FakeIpHelper ip_helper;

  vpn::NetwardenBindings bindings;
  bindings.dns_handler =
      [&](vpn::ExitSignal& owner) -> std::unique_ptr<vpn::DnsHandler> {
    vpn::test_support::FakeIpHelper::Adapter adapter;
    adapter.alias = L"IKEv2";
    adapter.luid = vpn::test_support::kNetwardenAdapterLuid;
    adapter.description = kit::WideToUTF8(vpn::GetVpnEntryNameWide());
    adapter.index = 7;
    ip_helper.AddAdapter(adapter);
    return std::make_unique<JournalingDnsHandler>(
        owner, filtering_platform, ip_helper,
        ReadPeriods(
            program_dir.Append(vpn::test_support::kNetwardenSettingsName)),
        journal, acl);
  };
  return vpn::RunNetwardenProcess(std::vector<std::wstring>(argv, argv + argc),
                                  bindings);
}
