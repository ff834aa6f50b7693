#include "vpn/tunnelkeep/status_tray/status_tray_window_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/status_tray_window_lookup_win.h"
#include "vpn/common/testing/scoped_test_window_win.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"
#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/status_tray_icons.h"
#include "vpn/tunnelkeep/status_tray/testing/fake_tray_shell_win.h"
#include "vpn/tunnelkeep/status_tray/testing/recording_menu_delegate.h"
#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"
#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"

namespace vpn {
namespace {

using test_support::FakeTrayShell;
using test_support::RecordingMenuDelegate;
using Command = RecordingMenuDelegate::Command;

// Long enough for a loaded machine; a wait that ends here fails its test.
constexpr DWORD kPatienceMs = 60000;

UINT CommandMessage() {
  return ::RegisterWindowMessageW(kStatusTrayCommandMessageName);
}

void DispatchPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Runs this thread's messages, and the messages other programs send it,
// until `handle` is signaled; false when that takes too long.
bool RunMessagesUntilSignaled(HANDLE handle) {
  const ULONGLONG deadline = ::GetTickCount64() + kPatienceMs;
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    const DWORD result = ::MsgWaitForMultipleObjectsEx(
        1, &handle, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
        MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    DispatchPendingMessages();
  }
}

// Sends the running tray `command` from another process, as the installer
// does, serving this thread's messages meanwhile; the sender's exit code is
// the tray's answer (255: no tray found).
DWORD SendCommandFromAnotherProcess(TrayMenuCommand command) {
  std::wstring program = KESTRAV_SEND_TRAY_COMMAND_PROGRAM;
  for (wchar_t& c : program) {
    if (c == L'/') c = L'\\';
  }
  kit::CommandLineArgs command_line(program);
  command_line.AppendArgument(std::to_wstring(static_cast<int>(command)));
  kit::OwnedHandle process = kit::LaunchProcess(command_line);
  if (!process) return 0xDEAD;
  if (!RunMessagesUntilSignaled(process.get())) return 0xBEEF;
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.get(), &exit_code);
  return exit_code;
}

// Probes the shell for the tray's icon: a change of nothing succeeds only for
// an icon it knows.
bool ShellKnowsIcon(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kStatusTrayIconId;
  data.uFlags = NIF_MESSAGE;
  data.uCallbackMessage = kStatusTrayIconCallbackMessage;
  return ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool ShellForgetsIcon(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kStatusTrayIconId;
  return ::Shell_NotifyIconW(NIM_DELETE, &data);
}

// The tray window on the run's display, with the shell calls faked; it holds
// the tray's fixed names while it lives.
class StatusTrayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_.set_cursor({640, 700});
    tray_ = std::make_unique<StatusTrayWindow>();
    tray_->CreateStatusIcon(LoadIconFromResource(kStatusTrayIconDisconnected),
                            L"Kestrav VPN: Disconnected");
    delegate_.set_items({{.command_id = 1001, .label = L"Connect"},
                         {.is_separator = true},
                         {.command_id = 1000, .label = L"Remove icon"}});
    tray_->status_icon()->SetContextMenu(
        std::make_unique<TrayMenuModel>(&delegate_));
  }

  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) {
    return ::SendMessageW(tray_->window(), message, wparam, lparam);
  }

  test_support::StatusTrayWindowLock lock_;
  FakeTrayShell shell_;
  ScopedTrayShellOverride shell_override_{&shell_};
  RecordingMenuDelegate delegate_;
  std::unique_ptr<StatusTrayWindow> tray_;
};

TEST_F(StatusTrayWindowTest, IsFoundByOtherProgramsWhileItExists) {
  EXPECT_TRUE(FindStatusTrayWindow());
  EXPECT_EQ(FindStatusTrayWindowHandle(), tray_->window());
  EXPECT_FALSE(::IsWindowVisible(tray_->window()));
  tray_.reset();
  EXPECT_FALSE(FindStatusTrayWindow());
}

TEST_F(StatusTrayWindowTest, ClicksAndTheMenuKeyOpenTheMenuAtTheCursor) {
  const struct {
    LPARAM event;
    bool opens;
  } kEvents[] = {
      {WM_LBUTTONDOWN, true}, {WM_RBUTTONDOWN, true}, {WM_CONTEXTMENU, true},
      {WM_LBUTTONUP, false},  {WM_MOUSEMOVE, false},
  };
  for (const auto& event : kEvents) {
    SCOPED_TRACE(event.event);
    const size_t before = shell_.menus().size();
    const LRESULT answer =
        Send(kStatusTrayIconCallbackMessage, kStatusTrayIconId, event.event);
    ASSERT_EQ(shell_.menus().size(), before + (event.opens ? 1 : 0));
    if (!event.opens) continue;
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shell_.menus().back().point.x, 640);
    EXPECT_EQ(shell_.menus().back().point.y, 700);
    EXPECT_EQ(shell_.menus().back().owner, tray_->window());
  }
  EXPECT_EQ(delegate_.menu_will_show_count(), 3);
}

TEST_F(StatusTrayWindowTest, AnUnreadableCursorOpensNoMenu) {
  shell_.set_cursor_readable(false);
  Send(kStatusTrayIconCallbackMessage, kStatusTrayIconId, WM_RBUTTONDOWN);
  EXPECT_TRUE(shell_.menus().empty());
}

TEST_F(StatusTrayWindowTest, AChoiceInTheMenuReachesTheDelegateByPosition) {
  Send(kStatusTrayIconCallbackMessage, kStatusTrayIconId, WM_RBUTTONDOWN);
  Send(WM_MENUCOMMAND, 2, 0);
  Send(WM_MENUCOMMAND, 1, 0);  // The separator.
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1000, 0}}));
}

TEST_F(StatusTrayWindowTest, TheCommandMessageReachesTheDelegateAndGetsOne) {
  EXPECT_EQ(Send(CommandMessage(), 1003, 5), 1);
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1003, 5}}));
  EXPECT_TRUE(FindStatusTrayWindow());
}

TEST_F(StatusTrayWindowTest, ADelegateThatClosesTheTrayStillAnswersOne) {
  delegate_.set_on_command([this](int) { tray_.reset(); });

  EXPECT_EQ(Send(CommandMessage(), 1006, 0), 1);

  EXPECT_EQ(tray_, nullptr);
  EXPECT_FALSE(FindStatusTrayWindow());
  EXPECT_EQ(shell_.icon_calls().back().message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(StatusTrayWindowTest, TaskbarCreatedAddsTheIconAgainAsItWasLast) {
  tray_->status_icon()->SetImageAndTooltip(
      LoadIconFromResource(kStatusTrayIconConnected),
      L"Kestrav VPN: Connected");
  const HICON last_image = shell_.icon_calls()[2].icon;
  const size_t before = shell_.icon_calls().size();

  EXPECT_EQ(Send(::RegisterWindowMessageW(kTaskbarCreatedMessageName), 0, 0),
            1);

  const std::vector<FakeTrayShell::IconCall>& calls = shell_.icon_calls();
  ASSERT_EQ(calls.size(), before + 3);
  EXPECT_EQ(calls[before].message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(calls[before + 1].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(calls[before + 1].icon, last_image);
  EXPECT_EQ(calls[before + 1].callback_message, kStatusTrayIconCallbackMessage);
  EXPECT_EQ(calls[before + 2].tooltip, L"Kestrav VPN: Connected");
}

TEST_F(StatusTrayWindowTest, ANewStatusIconTakesTheOldOnesPlace) {
  const size_t before = shell_.icon_calls().size();
  tray_->CreateStatusIcon(LoadIconFromResource(kStatusTrayIconError),
                          L"Kestrav VPN: Error");
  const std::vector<FakeTrayShell::IconCall>& calls = shell_.icon_calls();
  ASSERT_GE(calls.size(), before + 2);
  EXPECT_EQ(calls[before].message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(calls[before + 1].message, static_cast<DWORD>(NIM_ADD));
}

TEST_F(StatusTrayWindowTest, WithoutAnIconCommandsAreStillAnswered) {
  tray_.reset();
  tray_ = std::make_unique<StatusTrayWindow>();
  EXPECT_EQ(tray_->status_icon(), nullptr);
  EXPECT_EQ(Send(CommandMessage(), 1006, 0), 1);
  EXPECT_EQ(Send(::RegisterWindowMessageW(kTaskbarCreatedMessageName), 0, 0),
            1);
  Send(kStatusTrayIconCallbackMessage, kStatusTrayIconId, WM_RBUTTONDOWN);
  EXPECT_TRUE(shell_.menus().empty());
  EXPECT_TRUE(delegate_.commands().empty());
}

// Registering the class is the process's own affair, so this test needs
// neither the lock nor the display.
TEST(StatusTrayWindowDeathTest, AWindowClassThatCannotBeRegisteredEndsTheTray) {
  EXPECT_DEATH(
      {
        test_support::ScopedTestWindow taken(kStatusTrayWindowClassName, L"",
                                             HWND_MESSAGE);
        StatusTrayWindow tray;
      },
      "Unable to register the status tray window class");
}

// The tray window with the system's shell calls, on the run's virtual display.
class StatusTrayWindowOnDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tray_ = std::make_unique<StatusTrayWindow>();
    tray_->CreateStatusIcon(LoadIconFromResource(kStatusTrayIconConnected),
                            L"Kestrav VPN: Connected");
    tray_->status_icon()->SetContextMenu(
        std::make_unique<TrayMenuModel>(&delegate_));
  }

  test_support::StatusTrayWindowLock lock_;
  RecordingMenuDelegate delegate_;
  std::unique_ptr<StatusTrayWindow> tray_;
};

TEST_F(StatusTrayWindowOnDisplayTest, AnswersCommandsFromAnotherProcess) {
  ASSERT_TRUE(FindStatusTrayWindow());
  ASSERT_TRUE(ShellKnowsIcon(tray_->window()));
  delegate_.set_on_command([this](int command) {
    if (command == static_cast<int>(TrayMenuCommand::kCloseTray)) tray_.reset();
  });

  // The status line's command changes nothing.
  EXPECT_EQ(SendCommandFromAnotherProcess(TrayMenuCommand::kStatus), 1u);
  EXPECT_TRUE(FindStatusTrayWindow());
  EXPECT_TRUE(ShellKnowsIcon(tray_->window()));

  const HWND window = tray_->window();
  EXPECT_EQ(SendCommandFromAnotherProcess(TrayMenuCommand::kCloseTray), 1u);
  EXPECT_EQ(tray_, nullptr);
  EXPECT_FALSE(FindStatusTrayWindow());
  EXPECT_FALSE(ShellKnowsIcon(window));
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1003, 0}, {1006, 0}}));

  // With no tray left, the sender finds none.
  EXPECT_EQ(SendCommandFromAnotherProcess(TrayMenuCommand::kCloseTray), 255u);
}

TEST_F(StatusTrayWindowOnDisplayTest,
       TaskbarCreatedBringsTheForgottenIconBack) {
  ASSERT_TRUE(ShellForgetsIcon(tray_->window()));
  ASSERT_FALSE(ShellKnowsIcon(tray_->window()));

  EXPECT_EQ(::SendMessageW(tray_->window(),
                           ::RegisterWindowMessageW(kTaskbarCreatedMessageName),
                           0, 0),
            1);

  EXPECT_TRUE(ShellKnowsIcon(tray_->window()));
}

// The menu's loop runs on this thread: the window's owner hears when it idles
// (WM_ENTERIDLE), and the keys posted then choose the second item.
class MenuChooser {
 public:
  explicit MenuChooser(HWND window) : window_(window) {
    chooser_ = this;
    original_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
  }
  ~MenuChooser() {
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(original_));
    chooser_ = nullptr;
  }

  // The menu's window as it first idled; empty when it never did.
  const RECT& menu_rect() const { return menu_rect_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) {
    MenuChooser* self = chooser_;
    if (message == WM_ENTERIDLE && wparam == MSGF_MENU && !self->chosen_) {
      self->chosen_ = true;
      ::GetWindowRect(reinterpret_cast<HWND>(lparam), &self->menu_rect_);
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        ::PostMessageW(window, WM_KEYDOWN, key, 0);
      }
    }
    return ::CallWindowProcW(self->original_, window, message, wparam, lparam);
  }

  static MenuChooser* chooser_;
  const HWND window_;
  WNDPROC original_ = nullptr;
  bool chosen_ = false;
  RECT menu_rect_ = {};
};

MenuChooser* MenuChooser::chooser_ = nullptr;

TEST_F(StatusTrayWindowOnDisplayTest, TheMenuOpensAtTheCursorAndTakesAChoice) {
  delegate_.set_items({{.command_id = 1001, .label = L"Connect"},
                       {.command_id = 1004, .label = L"Manage Account"},
                       {.command_id = 1000, .label = L"Remove icon"}});
  ASSERT_TRUE(::SetCursorPos(400, 500));
  MenuChooser chooser(tray_->window());

  ::SendMessageW(tray_->window(), kStatusTrayIconCallbackMessage,
                 kStatusTrayIconId, WM_RBUTTONDOWN);
  DispatchPendingMessages();

  // Bottom-aligned at the cursor.
  EXPECT_EQ(chooser.menu_rect().left, 400);
  EXPECT_EQ(chooser.menu_rect().bottom, 500);
  EXPECT_GT(chooser.menu_rect().top, 0);
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1004, 0}}));
}

}  // namespace
}  // namespace vpn
