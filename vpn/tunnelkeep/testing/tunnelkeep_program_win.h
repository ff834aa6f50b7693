#ifndef VPN_TUNNELKEEP_TESTING_TUNNELKEEP_PROGRAM_WIN_H_
#define VPN_TUNNELKEEP_TESTING_TUNNELKEEP_PROGRAM_WIN_H_

// Test support: one run of a built tunnelkeep program (the shipped one or
// the test composition), as the service manager or a session would start
// it, waited for.

#include <windows.h>

#include <string>

#include "kit/path_name.h"

namespace vpn::test_support {

struct ProgramRun {
  // The whole exit code; -1 when the program did not start.
  int exit_code = -1;
  // To find the run's lines in a journal it shares with other runs.
  DWORD process_id = 0;
};

ProgramRun RunTunnelkeepProgram(const kit::PathName& program,
                                const std::wstring& switches);

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_TESTING_TUNNELKEEP_PROGRAM_WIN_H_
