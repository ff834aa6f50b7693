// The Windows-message task loop under load and at rest:
//   - throughput: four threads post 100,000 tasks each to one loop;
//   - latency: a task posted to an idle loop, from posting to running
//     (median and tail of 1,000 posts, each after the loop has gone idle);
//   - rest: what an idle loop costs over two seconds (its thread's CPU time,
//     the messages it takes, timer messages among them), with no delayed
//     task and with one due in the middle.
//   kit_task_benchmark

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/waitable_event.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}
double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

uint64_t ThreadCpu100ns() {
  FILETIME creation, exit, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &creation, &exit, &kernel, &user);
  auto value = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return value(kernel) + value(user);
}

void Throughput(MainThreadExecutor& executor) {
  constexpr int kThreads = 4;
  constexpr int kTasksPerThread = 100000;
  constexpr int kTotal = kThreads * kTasksPerThread;
  RunLoop loop;
  int done = 0;
  std::latch start(kThreads + 1);
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      auto runner = executor.task_runner();
      start.arrive_and_wait();
      for (int i = 0; i < kTasksPerThread; ++i) {
        runner->PostTask("benchmark", [&] {
          if (++done == kTotal) loop.Quit();
        });
      }
    });
  }
  start.arrive_and_wait();
  const uint64_t cpu_before = ThreadCpu100ns();
  const Clock::time_point begin = Clock::now();
  loop.Run("benchmark");
  const Clock::duration took = Clock::now() - begin;
  const uint64_t cpu = ThreadCpu100ns() - cpu_before;
  for (std::thread& poster : posters) poster.join();
  std::printf(
      "throughput: %d threads x %d tasks: %d tasks in %.3f s = %.0f tasks/s "
      "(loop thread CPU %.1f ms)\n",
      kThreads, kTasksPerThread, kTotal, Seconds(took), kTotal / Seconds(took),
      cpu / 1e4);
}

void Latency(MainThreadExecutor& executor) {
  constexpr int kSamples = 1000;
  std::vector<Clock::duration> samples;
  samples.reserve(kSamples);
  RunLoop loop;
  std::thread poster([&, runner = executor.task_runner(),
                      quit = loop.QuitClosure()]() mutable {
    WaitableEvent ran(WaitableEvent::ResetPolicy::kAutomatic);
    for (int i = 0; i < kSamples; ++i) {
      // Long enough for the loop to be asleep again.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const Clock::time_point posted = Clock::now();
      runner->PostTask("benchmark", [&, posted] {
        samples.push_back(Clock::now() - posted);
        ran.Signal();
      });
      ran.Wait();
    }
    std::move(quit).Run();
  });
  loop.Run("benchmark");
  poster.join();
  std::sort(samples.begin(), samples.end());
  std::printf(
      "latency: a task posted to an idle loop, %d samples: median %.3f ms, "
      "p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
      kSamples, Milliseconds(samples[kSamples / 2]),
      Milliseconds(samples[kSamples * 9 / 10]),
      Milliseconds(samples[kSamples * 99 / 100]), Milliseconds(samples.back()));
}

std::atomic<int> g_messages_taken{0};
std::atomic<int> g_timer_messages_taken{0};

LRESULT CALLBACK CountTakenMessages(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    ++g_messages_taken;
    if (reinterpret_cast<const MSG*>(lparam)->message == WM_TIMER) {
      ++g_timer_messages_taken;
    }
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

void Rest(MainThreadExecutor& executor, bool with_delayed_task) {
  HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountTakenMessages, nullptr,
                                   ::GetCurrentThreadId());
  g_messages_taken = 0;
  g_timer_messages_taken = 0;
  int delayed_runs = 0;
  if (with_delayed_task) {
    executor.task_runner()->PostDelayedTask(
        "benchmark", [&] { ++delayed_runs; }, std::chrono::seconds(1));
  }
  RunLoop loop;
  std::thread waker([quit = loop.QuitClosure()]() mutable {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::move(quit).Run();
  });
  const uint64_t cpu_before = ThreadCpu100ns();
  const Clock::time_point begin = Clock::now();
  loop.Run("benchmark");
  const Clock::duration took = Clock::now() - begin;
  const uint64_t cpu = ThreadCpu100ns() - cpu_before;
  waker.join();
  ::UnhookWindowsHookEx(hook);
  std::printf(
      "rest: idle loop for %.2f s%s: %.1f ms CPU, %d messages taken, %d of "
      "them timer messages%s\n",
      Seconds(took), with_delayed_task ? " with a task due after 1 s" : "",
      cpu / 1e4, g_messages_taken.load(), g_timer_messages_taken.load(),
      with_delayed_task
          ? (delayed_runs == 1 ? ", the task ran" : ", the task did NOT run")
          : "");
}

}  // namespace
}  // namespace kit

int main() {
  kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
  kit::Throughput(executor);
  kit::Latency(executor);
  kit::Rest(executor, /*with_delayed_task=*/false);
  kit::Rest(executor, /*with_delayed_task=*/true);
  return 0;
}
