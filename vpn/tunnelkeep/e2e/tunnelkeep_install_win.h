#ifndef VPN_TUNNELKEEP_E2E_TUNNELKEEP_INSTALL_WIN_H_
#define VPN_TUNNELKEEP_E2E_TUNNELKEEP_INSTALL_WIN_H_

// Test support: a fresh folder laid out as an install of tunnelkeep,
// "<version>\OrvaneVpnWireguardService\", holding the program's test
// composition and the stand-in tunnel library, and the journal they write
// beside them.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"

namespace vpn::test_support {

// One journal line: the writer's process id and its text.
struct JournalLine {
  DWORD process_id = 0;
  std::string text;
};

class TunnelkeepInstall {
 public:
  // Copies "tunnelkeep.exe" and "tunnel.dll" from the directory of the
  // built composition `composition` into the version folder `version`.
  TunnelkeepInstall(const kit::PathName& composition,
                    const std::wstring& version);
  TunnelkeepInstall(const TunnelkeepInstall&) = delete;
  TunnelkeepInstall& operator=(const TunnelkeepInstall&) = delete;
  ~TunnelkeepInstall();

  bool copied() const { return copied_; }
  const kit::PathName& program_dir() const { return program_dir_; }
  kit::PathName program() const;

  // Every line of the journal, oldest first; none when there is none.
  std::vector<JournalLine> Journal() const;
  // The journal once a line of it starts with `prefix` (one of process
  // `process_id`, unless 0), polled for at most 10 s.
  std::vector<JournalLine> JournalOnceItHas(const std::string& prefix,
                                            DWORD process_id = 0) const;

 private:
  kit::test_support::ScratchDir scratch_;
  kit::PathName program_dir_;
  bool copied_ = false;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_E2E_TUNNELKEEP_INSTALL_WIN_H_
