// The test composition of tunnelkeep: the program's own entry and resources,
// linked as the shipped program is, with the facilities Wine lacks replaced
// by fakes that append each call to the journal beside the program
// (vpn/common/testing/call_journal_win.h). The tunnel library beside it is
// the stand-in (stand_in_tunnel_library_win.cc). Never shipped.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <memory>
#include <string>

#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/service_control_manager.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/tunnelkeep/testing/announced_adapter_ip_helper_win.h"
#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"
#include "vpn/tunnelkeep/tunnel_role_win.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

namespace {

// The filtering platform's model, with each filter added journaled by name.
class JournaledFilteringPlatform
    : public vpn::test_support::FakeFilteringPlatform {
 public:
  explicit JournaledFilteringPlatform(
      const vpn::test_support::CallJournal& journal)
      : journal_(journal) {}

  DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                  UINT64* id) override {
    const DWORD error = FakeFilteringPlatform::FilterAdd(engine, filter, id);
    if (error == NO_ERROR) {
      journal_.Append("wfp filter " + kit::WideToUTF8(filter.displayData.name));
    }
    return error;
  }

 private:
  const vpn::test_support::CallJournal& journal_;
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
  const std::unique_ptr<kit::ServiceControlManager> service_control_manager =
      kit::CreateSystemServiceControlManager();

  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &toasts;
  bindings.filtering_platform = &filtering_platform;
  bindings.ip_helper = &ip_helper;
  bindings.service_control_manager = service_control_manager.get();
  bindings.terminate_process = [&journal](UINT exit_code) {
    journal.Append("terminate " + std::to_string(exit_code));
    ::TerminateProcess(::GetCurrentProcess(), exit_code);
  };
  vpn::TunnelkeepRoles roles;
  // The service manager sees no exit code of a service's process.
  roles.run_tunnel = [&journal](const kit::PathName& config_path,
                                const vpn::TunnelkeepBindings& bindings) {
    const int exit_code = vpn::RunTunnelRole(config_path, bindings);
    journal.Append("connect exit " + std::to_string(exit_code));
    return exit_code;
  };
  return vpn::RunTunnelkeepProcess(roles, bindings);
}
