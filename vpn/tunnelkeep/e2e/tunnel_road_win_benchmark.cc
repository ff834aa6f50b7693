// The connect and disconnect of the whole WireGuard road under Wine's own COM
// and Service Control Manager, next to a bare service start: from EnableVpn2
// (the manager running) to the tunnel service RUNNING, from DisableVpn to the
// tunnel service gone, and a test service's start to RUNNING in the same
// run. The tunnelkeep test composition in a folder laid out as an install
// plays both services, with the stand-in tunnel library.
//   vpn_tunnelkeep_road_benchmark <test composition> <test service> <cycles>
//     [--memory]
// prints "<connect ms> <disconnect ms> <bare start ms> <cold connect ms>"
// (medians; the cold connect creates the manager with its service stopped),
// and with --memory a fifth number: how many KiB the manager service's
// private bytes (its working set under Wine, which reports no private bytes
// of another process) grew over the cycles after the first. Exit status 1 on a
// failed run.

#include <objbase.h>
#include <oleauto.h>
#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "kit/com/com_init_scope_win.h"
#include "kit/path_name.h"
#include "kit/testing/median.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/e2e/manager_service_win.h"
#include "vpn/tunnelkeep/e2e/tunnelkeep_install_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn {
namespace {

using Clock = std::chrono::steady_clock;

// Key-shaped values that are no keys.
constexpr wchar_t kPrivateKey[] =
    L"a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZXk=";
constexpr wchar_t kServerKey[] =
    L"a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=";
constexpr DWORD kLimitMs = 10000;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

using kit::test_support::Median;

bool Enable(IOrvaneVpnWireguardManager2* manager) {
  const BSTR strings[] = {
      ::SysAllocString(kServerKey), ::SysAllocString(kPrivateKey),
      ::SysAllocString(L"10.8.0.2"), ::SysAllocString(L"de1.orvanevpn.com")};
  DWORD last_error = 0;
  const HRESULT result =
      manager->EnableVpn2(strings[0], strings[1], strings[2], strings[3],
                          /*allow_lan_traffic=*/1, &last_error);
  for (const BSTR string : strings) ::SysFreeString(string);
  return SUCCEEDED(result);
}

bool Disable(IOrvaneVpnWireguardManager2* manager) {
  DWORD last_error = 0;
  return SUCCEEDED(manager->DisableVpn(&last_error));
}

// The private bytes of process `process_id`; Wine reports none for another
// process, and then its working set stands in. None when neither can be
// read.
std::optional<SIZE_T> PrivateBytes(DWORD process_id) {
  const kit::OwnedHandle process(::OpenProcess(
      PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  if (!process.is_valid() ||
      !::GetProcessMemoryInfo(
          process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
          sizeof(counters))) {
    return std::nullopt;
  }
  if (counters.PrivateUsage != 0) return counters.PrivateUsage;
  if (counters.WorkingSetSize != 0) return counters.WorkingSetSize;
  return std::nullopt;
}

int Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

int Run(const wchar_t* composition, const wchar_t* test_service, int cycles,
        bool memory) {
  const test_support::TunnelkeepInstall install(kit::PathName(composition),
                                                L"1.0.0.0");
  const test_support::ManagerService service(install.program().value(), L"");
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  if (!install.copied() || !service.registered() || !com.Succeeded()) {
    return Fail("the service could not be registered");
  }
  kit::test_support::ScopedTestService bare(
      test_service,
      L"KestravBenchRoad" + std::to_wstring(::GetCurrentProcessId()));
  if (!bare.installed()) return Fail("cannot install the test service");

  // The cold connect: COM starts the manager service first.
  Clock::time_point start = Clock::now();
  IOrvaneVpnWireguardManager2* const manager = service.CreateManager();
  if (!manager || !Enable(manager) ||
      !service.WaitForTunnel(SERVICE_RUNNING, kLimitMs)) {
    return Fail("the cold connect failed");
  }
  const double cold = MillisecondsSince(start);
  if (!Disable(manager) || !service.WaitForTunnel(0, kLimitMs)) {
    return Fail("the first disconnect failed");
  }
  const std::optional<SERVICE_STATUS_PROCESS> running = service.QueryStatus();
  if (!running) return Fail("the manager service cannot be queried");
  const std::optional<SIZE_T> private_before =
      PrivateBytes(running->dwProcessId);
  if (memory && !private_before) return Fail("no private bytes to read");

  std::vector<double> connects, disconnects, bare_starts;
  for (int i = 0; i < cycles; ++i) {
    start = Clock::now();
    if (!Enable(manager) || !service.WaitForTunnel(SERVICE_RUNNING, kLimitMs)) {
      return Fail("a connect failed");
    }
    connects.push_back(MillisecondsSince(start));
    start = Clock::now();
    if (!Disable(manager) || !service.WaitForTunnel(0, kLimitMs)) {
      return Fail("a disconnect failed");
    }
    disconnects.push_back(MillisecondsSince(start));
    start = Clock::now();
    if (!bare.StartAndWaitFor(SERVICE_RUNNING)) {
      return Fail("the test service did not start");
    }
    bare_starts.push_back(MillisecondsSince(start));
    if (!bare.Stop() || !bare.WaitFor(SERVICE_STOPPED)) {
      return Fail("the test service did not stop");
    }
  }
  std::optional<SIZE_T> private_after;
  if (memory) private_after = PrivateBytes(running->dwProcessId);
  manager->Release();
  if (memory && !private_after) return Fail("no private bytes to read");

  std::printf("%.1f %.1f %.1f %.1f", Median(connects), Median(disconnects),
              Median(bare_starts), cold);
  if (memory) {
    std::fprintf(stderr, "manager memory: %zu KiB, then %zu KiB\n",
                 *private_before / 1024, *private_after / 1024);
    std::printf(" %lld", (static_cast<long long>(*private_after) -
                          static_cast<long long>(*private_before)) /
                             1024);
  }
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  const int cycles = argc >= 4 ? std::wcstol(argv[3], nullptr, 10) : 0;
  if (cycles < 1) {
    std::fprintf(stderr,
                 "usage: vpn_tunnelkeep_road_benchmark <test composition> "
                 "<test service> <cycles> [--memory]\n");
    return 1;
  }
  const bool memory = argc > 4 && std::wcscmp(argv[4], L"--memory") == 0;
  return vpn::Run(argv[1], argv[2], cycles, memory);
}
