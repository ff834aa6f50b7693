#include "kit/task/message_pump_win.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "kit/logging.h"

namespace kit {
namespace {

constexpr UINT kMsgHaveWork = WM_USER + 1;
constexpr UINT_PTR kTimerId = 1;

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Milliseconds until `when`, rounded up so that the wait never ends early.
DWORD MillisecondsUntil(TimeTicks when) {
  if (when == TimeTicks::max()) return INFINITE;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
      when - std::chrono::steady_clock::now());
  return static_cast<DWORD>(std::clamp<int64_t>(wait.count(), 0, INFINITE - 1));
}

}  // namespace

WindowsMessagePump::WindowsMessagePump() {
  static const ATOM window_class = [] {
    WNDCLASSEXW description = {sizeof(description)};
    description.lpfnWndProc = &WindowsMessagePump::WindowProc;
    description.hInstance = ThisModule();
    description.lpszClassName = L"KitMessagePumpWindow";
    return ::RegisterClassExW(&description);
  }();
  if (!window_class) PLOG(FATAL) << "RegisterClassExW";
  window_ = ::CreateWindowExW(0, MAKEINTATOM(window_class), L"", 0, 0, 0, 0, 0,
                              HWND_MESSAGE, nullptr, ThisModule(), nullptr);
  if (!window_) PLOG(FATAL) << "CreateWindowExW";
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WindowsMessagePump::~WindowsMessagePump() {
  StopTimer();
  ::DestroyWindow(window_);
}

void WindowsMessagePump::Run(Delegate* delegate) {
  Delegate* const outer = std::exchange(delegate_, delegate);
  while (!delegate->ShouldQuit()) {
    const Delegate::NextWork next = delegate->DoWork();
    if (delegate->ShouldQuit()) break;
    // Messages and batches of tasks take turns.
    if (ProcessNextMessage()) continue;
    if (next.has_ready_task) continue;
    if (delegate->OnIdle()) break;
    WaitForWork(next.delayed_run_time);
  }
  delegate_ = outer;
}

void WindowsMessagePump::ScheduleWork() {
  if (!::PostMessageW(window_, kMsgHaveWork, 0, 0)) {
    // Only a full message queue (10,000 messages) refuses; the next message
    // the thread takes wakes it as well.
    PLOG(ERROR) << "PostMessageW";
  }
}

bool WindowsMessagePump::ProcessNextMessage() {
  MSG message;
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.hwnd == window_ &&
      (message.message == kMsgHaveWork || message.message == WM_TIMER)) {
    // Our own wake-up: the caller does the work.
    if (message.message == WM_TIMER) StopTimer();
    return true;
  }
  if (message.message == WM_QUIT) {
    VLOG(1) << "WM_QUIT dropped: task loops end through their quit closures.";
    return true;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
  return true;
}

void WindowsMessagePump::WaitForWork(TimeTicks delayed_run_time) {
  ::MsgWaitForMultipleObjectsEx(0, nullptr, MillisecondsUntil(delayed_run_time),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

LRESULT CALLBACK WindowsMessagePump::WindowProc(HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam) {
  if (message == kMsgHaveWork || (message == WM_TIMER && wparam == kTimerId)) {
    auto* pump = reinterpret_cast<WindowsMessagePump*>(
        ::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (pump) pump->DoWorkInsideForeignLoop();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void WindowsMessagePump::DoWorkInsideForeignLoop() {
  StopTimer();
  // Outside every Run the next Run looks for work anyway.
  if (!delegate_) return;
  const Delegate::NextWork next = delegate_->DoWork();
  if (next.has_ready_task) {
    // Back after the foreign loop's own messages.
    ScheduleWork();
  } else if (next.delayed_run_time != TimeTicks::max()) {
    StartTimer(next.delayed_run_time);
  }
}

void WindowsMessagePump::StartTimer(TimeTicks delayed_run_time) {
  // SetTimer rounds up to its 10 ms minimum.
  timer_running_ =
      ::SetTimer(window_, kTimerId, MillisecondsUntil(delayed_run_time),
                 nullptr) != 0;
}

void WindowsMessagePump::StopTimer() {
  if (!timer_running_) return;
  ::KillTimer(window_, kTimerId);
  timer_running_ = false;
}

std::unique_ptr<MessagePump> CreateWindowsMessagePump() {
  return std::make_unique<WindowsMessagePump>();
}

}  // namespace kit
