// The test composition of netwarden: the program's own entry, linked as the
// shipped program is, with what Wine cannot show replaced and journaled
// beside the program (vpn/common/testing/call_journal_win.h): the access
// lists of its crash dump folders are recorded (Wine stores none and names
// its own user as every owner), and the DNS handler stays until the service
// is stopped. Never shipped.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/win/path_acl.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/netwarden/dns_handler.h"
#include "vpn/netwarden/netwarden_process_win.h"

namespace {

// A handler with a connection to guard: the run lasts until a stop. At its
// start, crash reporting is set up: it journals the profile directory and
// the access lists given so far (the service manager may end the process as
// soon as it has reported its stop, so nothing is left for the end).
class JournalingDnsHandler : public vpn::DnsHandler {
 public:
  JournalingDnsHandler(const vpn::test_support::CallJournal& journal,
                       const kit::test_support::FakePathAcl& acl)
      : journal_(journal), acl_(acl) {}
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
  }

 private:
  const vpn::test_support::CallJournal& journal_;
  const kit::test_support::FakePathAcl& acl_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  kit::PathName program_dir;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir);
  const vpn::test_support::CallJournal journal(
      program_dir.Append(vpn::test_support::kCallJournalName));

  // Every folder is LocalSystem's unless a test says otherwise.
  kit::test_support::FakePathAcl acl;
  const kit::ScopedPathAclOverride use_acl(&acl);

  vpn::NetwardenBindings bindings;
  bindings.dns_handler =
      [&journal, &acl](vpn::ExitSignal&) -> std::unique_ptr<vpn::DnsHandler> {
    return std::make_unique<JournalingDnsHandler>(journal, acl);
  };
  return vpn::RunNetwardenProcess(std::vector<std::wstring>(argv, argv + argc),
                                  bindings);
}
