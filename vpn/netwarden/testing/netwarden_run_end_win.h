#ifndef VPN_NETWARDEN_TESTING_NETWARDEN_RUN_END_WIN_H_
#define VPN_NETWARDEN_TESTING_NETWARDEN_RUN_END_WIN_H_

// Test support: the end of one run of netwarden (or its test composition)
// as a service. Its crash handler starts in the background and can still be
// coming up when the service has stopped; a test or benchmark that goes on
// at once would meet it.

#include <windows.h>

#include "kit/path_name.h"

namespace vpn::test_support {

// Waits until the service process `service_process` of `program` and every
// process it started have ended; those still running after ten seconds are
// ended by force, and the result is then false.
bool WaitForTheRunToEnd(const kit::PathName& program, DWORD service_process);

}  // namespace vpn::test_support

#endif  // VPN_NETWARDEN_TESTING_NETWARDEN_RUN_END_WIN_H_
