// The status tray's memory once it shows, beside a bare window of ours: the
// shipped tunnelkeep with "interactive" (its English pack beside it), set up
// for WireGuard with a last configuration, and this program with
// "--bare-window", a hidden window and its message loop, each measured by its
// private bytes a moment after its window appears.
//   vpn_tunnelkeep_status_tray_benchmark <tunnelkeep program>
//   (tools/bench.sh runs it; exit status: 0 goal met, 2 goal missed, 1 a
//   failed run)

#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/path_name.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/vpn_service_storage_win.h"

namespace vpn {
namespace {

constexpr double kGoalMegabytes = 8;
constexpr wchar_t kBareWindowSwitch[] = L"--bare-window";
constexpr wchar_t kBareWindowClass[] = L"KestravBenchBareWindow";

int RunBareWindow() {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) -> LRESULT {
    if (message == WM_CLOSE) {
      ::PostQuitMessage(0);
      return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  };
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = kBareWindowClass;
  if (!::RegisterClassExW(&window_class)) return 1;
  if (!::CreateWindowExW(0, kBareWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                         nullptr, nullptr, window_class.hInstance, nullptr)) {
    return 1;
  }
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::DispatchMessageW(&message);
  }
  return 0;
}

// Starts `command_line`, waits (at most ten seconds) for `find` to give its
// window, lets it settle, reads its private bytes, then closes it with
// `close` and waits for its end. None when any step fails.
template <typename Find, typename Close>
std::optional<SIZE_T> PrivateBytesOnceShown(std::wstring command_line,
                                            Find find, Close close) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process)) {
    return std::nullopt;
  }
  ::CloseHandle(process.hThread);
  HWND window = nullptr;
  for (int i = 0; i < 1000 && !window; ++i) {
    window = find();
    if (!window) ::Sleep(10);
  }
  std::optional<SIZE_T> bytes;
  if (window) {
    ::Sleep(500);
    // The commit charge, which Windows reports as both PagefileUsage and
    // PrivateUsage; Wine fills only the first for another process.
    PROCESS_MEMORY_COUNTERS counters = {};
    if (::GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters))) {
      bytes = counters.PagefileUsage;
    }
    close(window);
  }
  if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    bytes.reset();
  }
  ::CloseHandle(process.hProcess);
  return bytes;
}

double Megabytes(SIZE_T bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

int Run(const wchar_t* tunnelkeep) {
  using install_modes::test_support::DeleteTree;
  using install_modes::test_support::KeyExists;
  // The shipped program outside an install runs as the stable channel.
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  const bool had_machine_key =
      KeyExists(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, GetVpnStorageKeyPath());
  const bool had_user_key =
      KeyExists(HKEY_CURRENT_USER, KEY_WOW64_64KEY, GetVpnStorageKeyPath());
  if (!SaveLastUsedConfigPath(kit::PathName(L"C:\\vpn\\last.conf"))) {
    std::fprintf(stderr, "cannot store the last configuration\n");
    return 1;
  }
  const std::optional<SIZE_T> tray = PrivateBytesOnceShown(
      std::wstring(L"\"") + tunnelkeep + L"\" --interactive",
      [] {
        return ::FindWindowExW(nullptr, nullptr, kStatusTrayWindowClassName,
                               kStatusTrayWindowTitle);
      },
      [](HWND window) {
        ::SendMessageW(window,
                       ::RegisterWindowMessageW(kStatusTrayCommandMessageName),
                       static_cast<WPARAM>(TrayMenuCommand::kCloseTray), 0);
      });
  if (!had_machine_key) DeleteTree(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath());
  if (!had_user_key) DeleteTree(HKEY_CURRENT_USER, GetVpnStorageKeyPath());

  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::optional<SIZE_T> bare = PrivateBytesOnceShown(
      std::wstring(L"\"") + std::wstring(self, length) + L"\" " +
          kBareWindowSwitch,
      [] { return ::FindWindowW(kBareWindowClass, nullptr); },
      [](HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); });
  if (!tray || !bare) {
    std::fprintf(stderr, "a run failed: tray %s, bare window %s\n",
                 tray ? "measured" : "not measured",
                 bare ? "measured" : "not measured");
    return 1;
  }
  const double above = Megabytes(*tray) - Megabytes(*bare);
  std::printf(
      "private bytes once shown: tray %.1f MB, bare window %.1f MB, "
      "%.1f MB above it (goal: under %.0f MB)\n",
      Megabytes(*tray), Megabytes(*bare), above, kGoalMegabytes);
  return above < kGoalMegabytes ? 0 : 2;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], vpn::kBareWindowSwitch) == 0) {
    return vpn::RunBareWindow();
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: vpn_tunnelkeep_status_tray_benchmark "
                 "<tunnelkeep program>\n");
    return 1;
  }
  return vpn::Run(argv[1]);
}
