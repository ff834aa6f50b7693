#include <gtest/gtest.h>
#include <objbase.h>
#include <tlhelp32.h>
#include <windows.h>

#include <vector>

#include "kit/com/com_sta_task_runner.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

int ThreadsOfThisProcess() {
  OwnedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry = {sizeof(entry)};
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot.get(), &entry); more;
       more = ::Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
  return count;
}

// What the task saw on the apartment's thread.
struct Seen {
  APTTYPE apartment = APTTYPE_CURRENT;
  DWORD thread_id = 0;
  HANDLE thread = nullptr;  // Waitable: it tells when the thread has ended.
};

Seen LookAround() {
  Seen seen;
  APTTYPEQUALIFIER qualifier;
  ::CoGetApartmentType(&seen.apartment, &qualifier);
  seen.thread_id = ::GetCurrentThreadId();
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                    ::GetCurrentProcess(), &seen.thread, SYNCHRONIZE, FALSE, 0);
  return seen;
}

class ComStaTaskRunnerTest : public ::testing::Test {
 protected:
  // Posts LookAround, as a caller that keeps no reference to the runner
  // would, and waits for the reply and then for the thread's end.
  Seen RunOnStaThread() {
    Seen seen;
    RunLoop loop;
    EXPECT_TRUE(CreateComStaTaskRunner()->PostTaskWithReply(
        "test", &LookAround, [&](Seen reply) {
          seen = reply;
          reply_thread_id_ = ::GetCurrentThreadId();
          loop.Quit();
        }));
    loop.Run("test");
    OwnedHandle thread(seen.thread);
    EXPECT_EQ(::WaitForSingleObject(thread.get(), 60 * 1000),
              static_cast<DWORD>(WAIT_OBJECT_0));
    return seen;
  }

  MainThreadExecutor executor_{MessagePumpType::kWindowsMessages};
  DWORD reply_thread_id_ = 0;
};

TEST_F(ComStaTaskRunnerTest, ATaskRunsInAnStaRepliesHereAndItsThreadEnds) {
  // COM may start threads of its own the first time; they stay.
  RunOnStaThread();
  const int threads_before = ThreadsOfThisProcess();
  const Seen seen = RunOnStaThread();
  EXPECT_TRUE(seen.apartment == APTTYPE_STA ||
              seen.apartment == APTTYPE_MAINSTA)
      << seen.apartment;
  EXPECT_NE(seen.thread_id, ::GetCurrentThreadId());
  EXPECT_EQ(reply_thread_id_, ::GetCurrentThreadId());
  EXPECT_EQ(ThreadsOfThisProcess(), threads_before);
}

TEST_F(ComStaTaskRunnerTest, TasksRunInPostingOrderBeforeTheThreadEnds) {
  std::vector<int> order;
  RunLoop loop;
  {
    std::shared_ptr<SequencedTaskRunner> runner = CreateComStaTaskRunner();
    for (int i = 0; i < 3; ++i) {
      runner->PostTask("test", [&order, i] { order.push_back(i); });
    }
    runner->PostTaskWithReply(
        "test", [] {}, loop.QuitClosure());
  }
  loop.Run("test");
  EXPECT_EQ(order, std::vector<int>({0, 1, 2}));
}

}  // namespace
}  // namespace kit
