// The test composition of tunnelkeep: the program's own entry and resources,
// linked as the shipped program is, with the facilities Wine lacks replaced
// by fakes that append each call to the journal beside the program
// (vpn/common/testing/call_journal_win.h). Never shipped.

#include <windows.h>

#include <string>

#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/tunnelkeep/testing/fake_toast_api.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  kit::PathName program_dir;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir);
  const vpn::test_support::CallJournal journal(
      program_dir.Append(vpn::test_support::kCallJournalName));

  // Registered, with the app's toasts enabled, as on a desktop.
  vpn::test_support::FakeToastApi toasts;
  toasts.set_recorder(
      [&journal](const std::string& line) { journal.Append("toast " + line); });

  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &toasts;
  return vpn::RunTunnelkeepProcess(vpn::TunnelkeepRoles(), bindings);
}
