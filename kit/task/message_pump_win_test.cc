#include "kit/task/message_pump_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"

namespace kit {
namespace {

constexpr UINT kTestMessage = WM_APP + 7;

std::vector<std::string>* g_window_journal = nullptr;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  if (message == kTestMessage) {
    g_window_journal->push_back("message " + std::to_string(wparam));
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A message-only window of the test's own, whose messages go to a journal.
class TestWindow {
 public:
  explicit TestWindow(std::vector<std::string>* journal) {
    g_window_journal = journal;
    WNDCLASSEXW description = {sizeof(description)};
    description.lpfnWndProc = &TestWindowProc;
    description.hInstance = ::GetModuleHandleW(nullptr);
    description.lpszClassName = L"KitMessagePumpTestWindow";
    ::RegisterClassExW(&description);
    window_ = ::CreateWindowExW(0, description.lpszClassName, L"", 0, 0, 0, 0,
                                0, HWND_MESSAGE, nullptr, description.hInstance,
                                nullptr);
  }
  ~TestWindow() {
    ::DestroyWindow(window_);
    g_window_journal = nullptr;
  }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

class WindowsMessagePumpTest : public ::testing::Test {
 protected:
  MainThreadExecutor executor_{MessagePumpType::kWindowsMessages};
  std::vector<std::string> journal_;
};

TEST_F(WindowsMessagePumpTest, TheLoopDispatchesWindowMessagesBetweenTasks) {
  TestWindow window(&journal_);
  ASSERT_TRUE(window.get());
  ::PostMessageW(window.get(), kTestMessage, 1, 0);
  executor_.task_runner()->PostTask("test", [&] {
    journal_.push_back("task");
    ::PostMessageW(window.get(), kTestMessage, 2, 0);
  });
  RunLoop().RunUntilIdle();
  ASSERT_EQ(journal_.size(), 3u);
  EXPECT_EQ(journal_.back(), "message 2");
}

// A menu or a dialog runs a message loop of its own; tasks, delayed ones
// too, still run from inside it.
TEST_F(WindowsMessagePumpTest, TasksRunInsideAForeignMessageLoop) {
  RunLoop loop;
  auto runner = executor_.task_runner();
  runner->PostTask("foreign loop", [&] {
    bool done = false;
    runner->PostTask("test", [&] { journal_.push_back("task"); });
    runner->PostDelayedTask(
        "test",
        [&] {
          journal_.push_back("delayed task");
          done = true;
        },
        std::chrono::milliseconds(20));
    MSG message;
    while (!done && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    journal_.push_back("foreign loop done");
    loop.Quit();
  });
  loop.Run("test");
  EXPECT_EQ(journal_, std::vector<std::string>(
                          {"task", "delayed task", "foreign loop done"}));
}

TEST_F(WindowsMessagePumpTest, AWmQuitDoesNotEndTheLoop) {
  RunLoop loop;
  auto runner = executor_.task_runner();
  runner->PostTask("test", [&] {
    ::PostQuitMessage(0);
    runner->PostTask("test", [&] { journal_.push_back("after WM_QUIT"); });
    runner->PostTask("test", loop.QuitClosure());
  });
  loop.Run("test");
  EXPECT_EQ(journal_, std::vector<std::string>({"after WM_QUIT"}));
}

}  // namespace
}  // namespace kit
