// The status tray as a user meets it: the built tunnelkeep with its English
// pack, on the run's virtual display, the tunnel service played by the test
// service program.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/tunnelkeep/e2e/screen_capture_win.h"

namespace vpn {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteDword;

// Waits in steps of 10 ms, at most five seconds.
template <typename Predicate>
bool WaitUntil(Predicate done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    ::Sleep(10);
  }
  return done();
}

// The process of `command_line`; invalid when it did not start.
kit::OwnedHandle StartProcess(std::wstring command_line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process)) {
    return kit::OwnedHandle();
  }
  ::CloseHandle(process.hThread);
  return kit::OwnedHandle(process.hProcess);
}

// The exit code of `command_line`'s run; -1 when it did not start.
DWORD RunToExit(std::wstring command_line) {
  const kit::OwnedHandle process = StartProcess(std::move(command_line));
  DWORD exit_code = static_cast<DWORD>(-1);
  if (process.is_valid()) {
    ::WaitForSingleObject(process.get(), INFINITE);
    ::GetExitCodeProcess(process.get(), &exit_code);
  }
  return exit_code;
}

HWND FindTray() {
  return ::FindWindowExW(nullptr, nullptr, kStatusTrayWindowClassName,
                         kStatusTrayWindowTitle);
}

// The shown pop-up menu's window, of any process.
HWND FindShownMenu() {
  HWND menu = ::FindWindowW(L"#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// The storage keys of the program's channel (the stable one, built outside
// an install) under the VPN names lock; the tray window's names under theirs.
class StatusTrayE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    RemoveKeys();
    ASSERT_TRUE(SaveLastUsedConfigPath(kit::PathName(L"C:\\vpn\\last.conf")));
  }
  void TearDown() override {
    if (tray_process_.is_valid()) {
      ::TerminateProcess(tray_process_.get(), 1);
    }
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    DeleteTree(HKEY_CURRENT_USER, GetVpnStorageKeyPath());
    DeleteTree(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath());
  }

  bool StartTray() {
    tray_process_ = StartProcess(
        std::wstring(L"\"") + KESTRAV_TUNNELKEEP_PROGRAM + L"\" --interactive");
    return tray_process_.is_valid();
  }

  // Opens the tray's menu as a right click on its icon does, captures it
  // once painted, keeps the capture as `name` in the build tree and closes
  // the menu again.
  test_support::ScreenCapture CaptureMenu(HWND tray, const wchar_t* name) {
    test_support::ScreenCapture capture;
    ::PostMessageW(tray, kStatusTrayIconCallbackMessage, kStatusTrayIconId,
                   WM_RBUTTONDOWN);
    HWND menu = nullptr;
    if (!WaitUntil([&] { return (menu = FindShownMenu()) != nullptr; })) {
      ADD_FAILURE() << "no menu showed";
      return capture;
    }
    RECT rect = {};
    ::GetWindowRect(menu, &rect);
    // Painted once it shows more than its background.
    WaitUntil([&] {
      capture = test_support::CaptureScreen(rect);
      return capture.CountColours() > 2;
    });
    ::Sleep(200);
    capture = test_support::CaptureScreen(rect);
    EXPECT_TRUE(test_support::WritePng(
        capture, kit::PathName(KESTRAV_STATUS_TRAY_CAPTURE_DIR).Append(name)));
    // The menu's loop runs on the tray's thread and takes this key from its
    // queue.
    ::PostMessageW(tray, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitUntil([] { return FindShownMenu() == nullptr; }));
    return capture;
  }

  test_support::VpnNamesLock names_lock_;
  test_support::StatusTrayWindowLock window_lock_;
  kit::OwnedHandle tray_process_;
};

TEST_F(StatusTrayE2eTest, TheMenuFollowsTheTunnelAndTheInstallerClosesTheTray) {
  // Stored by a browser that saw the tunnel up; nothing runs now.
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY,
                         GetVpnStorageKeyPath(), L"ConnectionState", 0));
  ASSERT_TRUE(::SetCursorPos(600, 700));
  ASSERT_TRUE(StartTray());
  HWND tray = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (tray = FindTray()) != nullptr; }));
  EXPECT_TRUE(WaitUntil([] {
    return ReadConnectionState() ==
           static_cast<int>(ConnectionState::DISCONNECTED);
  }));

  const test_support::ScreenCapture disconnected =
      CaptureMenu(tray, L"status_tray_menu_disconnected.png");
  EXPECT_GT(disconnected.CountColours(), 2u);

  test_support::ScreenCapture connected;
  {
    kit::test_support::ScopedTestService tunnel(
        KESTRAV_TEST_SERVICE, GetWireguardTunnelServiceName());
    ASSERT_TRUE(tunnel.StartAndWaitFor(SERVICE_RUNNING));
    connected = CaptureMenu(tray, L"status_tray_menu_connected.png");
  }
  EXPECT_GT(connected.CountColours(), 2u);
  EXPECT_NE(connected.pixels, disconnected.pixels);

  // As the installer closes it: the command from another process.
  EXPECT_EQ(RunToExit(std::wstring(L"\"") + KESTRAV_SEND_TRAY_COMMAND_PROGRAM +
                      L"\" 1006"),
            1u);
  ASSERT_EQ(::WaitForSingleObject(tray_process_.get(), 10000), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  ::GetExitCodeProcess(tray_process_.get(), &exit_code);
  EXPECT_EQ(exit_code, 0u);
  tray_process_.reset();
}

}  // namespace
}  // namespace vpn
