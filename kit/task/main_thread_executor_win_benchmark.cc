// The Windows-message task loop under load and at rest:
//   - throughput: four threads post 100,000 tasks each to one loop;
//   - latency: a task posted to an idle loop, from posting to running
//     (median and tail of 1,000 posts, each after the loop has gone idle);
//   - rest: what an idle loop costs over two seconds (its thread's CPU time,
//     the messages it takes, timer messages among them), with no delayed
//     task and with one due in the middle.
// The goals: 100,000 tasks a second or more, a median latency of 1 ms or
// less, and no timer message while no delayed task is due.
//   kit_task_benchmark [--quick]   (--quick: a hundredth of the work)
// tools/bench.sh runs it. Exit status: 0 goals met, 2 a goal missed, 1 a
// delayed task that did not run.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/waitable_event_win.h"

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

// How much of the work each measurement does: 100 in a full run, 1 quick.
struct Scale {
  int percent;
  int Of(int full) const { return full * percent / 100; }
};

constexpr double kWantedTasksPerSecond = 100000;
constexpr double kWantedMedianMilliseconds = 1;

// Tasks per second.
double Throughput(MainThreadExecutor& executor, Scale scale) {
  constexpr int kThreads = 4;
  const int tasks_per_thread = scale.Of(100000);
  const int total = kThreads * tasks_per_thread;
  RunLoop loop;
  int done = 0;
  std::latch start(kThreads + 1);
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      auto runner = executor.task_runner();
      start.arrive_and_wait();
      for (int i = 0; i < tasks_per_thread; ++i) {
        runner->PostTask("benchmark", [&] {
          if (++done == total) loop.Quit();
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
  const double per_second = total / Seconds(took);
  std::printf(
      "throughput: %d threads x %d tasks: %d tasks in %.3f s = %.0f tasks/s "
      "(loop thread CPU %.1f ms; goal: at least %.0f tasks/s)\n",
      kThreads, tasks_per_thread, total, Seconds(took), per_second, cpu / 1e4,
      kWantedTasksPerSecond);
  return per_second;
}

// The median latency in milliseconds.
double Latency(MainThreadExecutor& executor, Scale scale) {
  const int samples_wanted = scale.Of(1000);
  std::vector<Clock::duration> samples;
  samples.reserve(samples_wanted);
  RunLoop loop;
  std::thread poster([&, runner = executor.task_runner(),
                      quit = loop.QuitClosure()]() mutable {
    WaitableEvent ran(WaitableEvent::ResetPolicy::kAutomatic);
    for (int i = 0; i < samples_wanted; ++i) {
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
  const double median = Milliseconds(samples[samples_wanted / 2]);
  std::printf(
      "latency: a task posted to an idle loop, %d samples: median %.3f ms, "
      "p90 %.3f ms, p99 %.3f ms, max %.3f ms (goal: a median of at most "
      "%.0f ms)\n",
      samples_wanted, median, Milliseconds(samples[samples_wanted * 9 / 10]),
      Milliseconds(samples[samples_wanted * 99 / 100]),
      Milliseconds(samples.back()), kWantedMedianMilliseconds);
  return median;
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

struct RestFigures {
  int timer_messages;
  bool delayed_task_ran;
};

RestFigures Rest(MainThreadExecutor& executor, Scale scale,
                 bool with_delayed_task) {
  const auto rest = std::chrono::milliseconds(scale.Of(2000));
  HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountTakenMessages, nullptr,
                                   ::GetCurrentThreadId());
  g_messages_taken = 0;
  g_timer_messages_taken = 0;
  int delayed_runs = 0;
  if (with_delayed_task) {
    executor.task_runner()->PostDelayedTask(
        "benchmark", [&] { ++delayed_runs; }, rest / 2);
  }
  RunLoop loop;
  std::thread waker([rest, quit = loop.QuitClosure()]() mutable {
    std::this_thread::sleep_for(rest);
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
      Seconds(took), with_delayed_task ? " with a task due half-way" : "",
      cpu / 1e4, g_messages_taken.load(), g_timer_messages_taken.load(),
      with_delayed_task
          ? (delayed_runs == 1 ? ", the task ran" : ", the task did NOT run")
          : " (goal: none)");
  return {g_timer_messages_taken.load(), delayed_runs == 1};
}

}  // namespace
}  // namespace kit

int main(int argc, char** argv) {
  const kit::Scale scale = {
      argc > 1 && std::string_view(argv[1]) == "--quick" ? 1 : 100};
  kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
  const double per_second = kit::Throughput(executor, scale);
  const double median = kit::Latency(executor, scale);
  const kit::RestFigures idle =
      kit::Rest(executor, scale, /*with_delayed_task=*/false);
  const kit::RestFigures due =
      kit::Rest(executor, scale, /*with_delayed_task=*/true);
  if (!due.delayed_task_ran) return 1;
  const bool met = per_second >= kit::kWantedTasksPerSecond &&
                   median <= kit::kWantedMedianMilliseconds &&
                   idle.timer_messages == 0;
  return met ? 0 : 2;
}
