// A service program for tests against the real Service Control Manager: runs
// as an own-process service under the name its command line gives.
//
//   test_service.exe <name> [--start-pending | --ignore-stop |
//   --stop-delay=<ms>]
//
// It reports RUNNING and stops on STOP; --start-pending stays START_PENDING
// for good, --ignore-stop keeps running through STOP, --stop-delay reports
// STOP_PENDING for that long before STOPPED.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

enum class Mode { kNormal, kStartPending, kIgnoreStop, kStopDelay };

Mode g_mode = Mode::kNormal;
DWORD g_stop_delay_ms = 0;
std::wstring g_name;
SERVICE_STATUS_HANDLE g_status_handle = nullptr;
HANDLE g_stop_event = nullptr;

void Report(DWORD state) {
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted =
      state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  status.dwWaitHint =
      state == SERVICE_STOP_PENDING ? g_stop_delay_ms + 1000 : 0;
  ::SetServiceStatus(g_status_handle, &status);
}

DWORD WINAPI Handler(DWORD control, DWORD /*event_type*/, void* /*data*/,
                     void* /*context*/) {
  if (control == SERVICE_CONTROL_STOP && g_mode != Mode::kIgnoreStop) {
    ::SetEvent(g_stop_event);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD /*argc*/, wchar_t** /*argv*/) {
  g_status_handle =
      ::RegisterServiceCtrlHandlerExW(g_name.c_str(), &Handler, nullptr);
  if (!g_status_handle) return;
  if (g_mode == Mode::kStartPending) {
    Report(SERVICE_START_PENDING);
    ::WaitForSingleObject(g_stop_event, INFINITE);
    Report(SERVICE_STOPPED);
    return;
  }
  Report(SERVICE_RUNNING);
  ::WaitForSingleObject(g_stop_event, INFINITE);
  if (g_mode == Mode::kStopDelay) {
    Report(SERVICE_STOP_PENDING);
    ::Sleep(g_stop_delay_ms);
  }
  Report(SERVICE_STOPPED);
}

bool ParseMode(const wchar_t* arg) {
  constexpr wchar_t kStopDelay[] = L"--stop-delay=";
  if (std::wcscmp(arg, L"--start-pending") == 0) {
    g_mode = Mode::kStartPending;
  } else if (std::wcscmp(arg, L"--ignore-stop") == 0) {
    g_mode = Mode::kIgnoreStop;
  } else if (std::wcsncmp(arg, kStopDelay, std::size(kStopDelay) - 1) == 0) {
    wchar_t* end = nullptr;
    const wchar_t* digits = arg + std::size(kStopDelay) - 1;
    g_stop_delay_ms = std::wcstoul(digits, &end, 10);
    if (end == digits || *end != L'\0') return false;
    g_mode = Mode::kStopDelay;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && !ParseMode(argv[2]))) {
    std::fprintf(stderr,
                 "usage: test_service <name> [--start-pending | --ignore-stop "
                 "| --stop-delay=<ms>]\n");
    return 2;
  }
  g_name = argv[1];
  g_stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SERVICE_TABLE_ENTRYW table[] = {{g_name.data(), &ServiceMain},
                                  {nullptr, nullptr}};
  return ::StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
