#ifndef KIT_TASK_MESSAGE_PUMP_WIN_H_
#define KIT_TASK_MESSAGE_PUMP_WIN_H_

// The pump of a thread with windows or a COM apartment: tasks run between
// the thread's Windows messages, and other threads wake it through a
// message-only window.

#include <windows.h>

#include "kit/task/message_pump.h"

namespace kit {

// The window is message-only because it works without a display (services
// have none). While nothing is due the thread sleeps in
// MsgWaitForMultipleObjectsEx; no timer runs unless a delayed task is
// waiting while a loop other than ours (a menu's, a dialog's) pumps the
// messages. Our loops end only through their quit closures: a WM_QUIT is
// dropped. Delayed run times are read on the steady clock. Made, run and
// destroyed on one thread.
class WindowsMessagePump final : public MessagePump {
 public:
  WindowsMessagePump();
  WindowsMessagePump(const WindowsMessagePump&) = delete;
  WindowsMessagePump& operator=(const WindowsMessagePump&) = delete;
  ~WindowsMessagePump() override;

  void Run(Delegate* delegate) override;
  void ScheduleWork() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);

  // Takes and handles one message; false when there was none.
  bool ProcessNextMessage();
  void WaitForWork(TimeTicks delayed_run_time);
  // One of our messages reached the window procedure, so a loop other than
  // ours is pumping: tasks run from there.
  void DoWorkInsideForeignLoop();
  void StartTimer(TimeTicks delayed_run_time);
  void StopTimer();

  HWND window_ = nullptr;
  Delegate* delegate_ = nullptr;  // Of the innermost Run.
  bool timer_running_ = false;
};

}  // namespace kit

#endif  // KIT_TASK_MESSAGE_PUMP_WIN_H_
