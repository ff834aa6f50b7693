// The WireGuard manager as the browser meets it, under Wine's own COM and
// Service Control Manager: the creation of the manager with the service
// stopped (COM starts it) and with it running, and the round trip of a call
// (DisableVpn with no tunnel service, so nothing but COM is timed).
//   vpn_tunnelkeep_manager_benchmark <tunnelkeep program> [--quick]
//   (tools/bench.sh runs it; exit status: 0 goal met, 2 goal missed, 1 a
//   failed run)
// The goal is a round trip under 20 ms median. --quick makes a few calls and
// judges nothing.

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kit/com/com_init_scope_win.h"
#include "kit/testing/median.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/e2e/manager_service_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMilliseconds = 20;

using kit::test_support::Median;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

int Run(const std::wstring& program, bool quick) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const test_support::ManagerService service(
      program, std::wstring(temp) + L"kestrav_manager_benchmark.log");
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  if (!service.registered() || !com.Succeeded()) {
    std::fprintf(stderr, "the service could not be registered\n");
    return 1;
  }

  const int starts = quick ? 1 : 5;
  const int calls = quick ? 3 : 200;
  std::vector<double> cold, warm, round_trips;
  for (int i = 0; i < starts; ++i) {
    const auto stopped = service.WaitUntilStopped(10000);
    if (!stopped || stopped->dwCurrentState != SERVICE_STOPPED) {
      std::fprintf(stderr, "the service did not stop\n");
      return 1;
    }
    Clock::time_point start = Clock::now();
    IOrvaneVpnWireguardManager2* const first = service.CreateManager();
    cold.push_back(MillisecondsSince(start));
    start = Clock::now();
    IOrvaneVpnWireguardManager2* const second = service.CreateManager();
    warm.push_back(MillisecondsSince(start));
    if (!first || !second) {
      std::fprintf(stderr, "a creation failed\n");
      return 1;
    }
    second->Release();
    for (int j = 0; j < calls; ++j) {
      DWORD last_error = 0;
      start = Clock::now();
      const HRESULT result = first->DisableVpn(&last_error);
      round_trips.push_back(MillisecondsSince(start));
      if (FAILED(result)) {
        std::fprintf(stderr, "DisableVpn failed: 0x%08lx\n", result);
        return 1;
      }
    }
    first->Release();
  }

  const double round_trip = Median(round_trips);
  std::printf("creation with the service stopped: median %.1f ms (%d)\n",
              Median(cold), starts);
  std::printf("creation with the service running: median %.1f ms (%d)\n",
              Median(warm), starts);
  std::printf(
      "DisableVpn round trip: median %.2f ms (%zu calls), goal under "
      "%.0f ms\n",
      round_trip, round_trips.size(), kGoalMilliseconds);
  return quick || round_trip < kGoalMilliseconds ? 0 : 2;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: vpn_tunnelkeep_manager_benchmark <program> "
                 "[--quick]\n");
    return 1;
  }
  const bool quick = argc > 2 && std::wcscmp(argv[2], L"--quick") == 0;
  return vpn::Run(argv[1], quick);
}
