// How soon the owner hears of a stopped service, next to the bare system road
// (NotifyServiceStatusChangeW and an alertable wait on one thread): from the
// STOP control returning to the callback, so the time the service takes to
// report STOPPED is in both.
//   vpn_common_service_watcher_benchmark <test service program> <runs>
// prints "<watcher median ms> <bare median ms>".

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/testing/median.h"
#include "kit/testing/scoped_test_service_win.h"
#include "vpn/common/orvane_windows_service_watcher_win.h"

namespace vpn {
namespace {

using Clock = std::chrono::steady_clock;
using kit::test_support::ScopedTestService;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

using kit::test_support::Median;

// One stop heard through the watcher; a negative result is a failure.
double WatcherRun(ScopedTestService& service) {
  if (!service.StartAndWaitFor(SERVICE_RUNNING)) return -1;
  OrvaneWindowsServiceWatcher watcher;
  Clock::time_point heard;
  kit::RunLoop loop;
  if (!watcher.Subscribe(service.name(), SERVICE_NOTIFY_STOPPED, [&](DWORD) {
        heard = Clock::now();
        loop.Quit();
      })) {
    return -1;
  }
  // Let the worker register before the stop, as in the tray.
  ::Sleep(50);
  const Clock::time_point stopped = Clock::now();
  if (!service.Stop()) return -1;
  loop.Run("benchmark");
  return Milliseconds(heard - stopped);
}

void CALLBACK NoteHeard(void* parameter) {
  *static_cast<Clock::time_point*>(
      static_cast<SERVICE_NOTIFYW*>(parameter)->pContext) = Clock::now();
}

// The same stop heard on the registering thread itself.
double BareRun(ScopedTestService& service) {
  if (!service.StartAndWaitFor(SERVICE_RUNNING)) return -1;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE handle =
      ::OpenServiceW(manager, service.name().c_str(), SERVICE_QUERY_STATUS);
  Clock::time_point heard;
  SERVICE_NOTIFYW record = {};
  record.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
  record.pfnNotifyCallback = &NoteHeard;
  record.pContext = &heard;
  double result = -1;
  if (handle && ::NotifyServiceStatusChangeW(handle, SERVICE_NOTIFY_STOPPED,
                                             &record) == ERROR_SUCCESS) {
    const Clock::time_point stopped = Clock::now();
    if (service.Stop()) {
      while (::SleepEx(INFINITE, TRUE) != WAIT_IO_COMPLETION) {
      }
      result = Milliseconds(heard - stopped);
    }
  }
  if (handle) ::CloseServiceHandle(handle);
  if (manager) ::CloseServiceHandle(manager);
  return result;
}

int Run(const wchar_t* program, int runs) {
  kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
  ScopedTestService service(
      program,
      L"KestravBenchWatcher" + std::to_wstring(::GetCurrentProcessId()));
  if (!service.installed()) {
    std::fprintf(stderr, "cannot install the test service\n");
    return 1;
  }
  std::vector<double> watcher, bare;
  for (int i = 0; i < runs; ++i) {
    const double a = WatcherRun(service);
    const double b = BareRun(service);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    watcher.push_back(a);
    bare.push_back(b);
  }
  std::printf("%.2f %.2f\n", Median(watcher), Median(bare));
  return 0;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  const int runs = argc == 3 ? std::wcstol(argv[2], nullptr, 10) : 0;
  if (runs < 1) {
    std::fprintf(stderr,
                 "usage: vpn_common_service_watcher_benchmark <test service> "
                 "<runs>\n");
    return 2;
  }
  return vpn::Run(argv[1], runs);
}
