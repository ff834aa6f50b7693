#ifndef VPN_COMMON_TESTING_VPN_PROGRAM_RUN_WIN_H_
#define VPN_COMMON_TESTING_VPN_PROGRAM_RUN_WIN_H_

// Test support: one run of a built VPN program (the shipped one or its test
// composition), as a session would start it, waited for.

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

ProgramRun RunVpnProgram(const kit::PathName& program,
                         const std::wstring& switches);

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_VPN_PROGRAM_RUN_WIN_H_
