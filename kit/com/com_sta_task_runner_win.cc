#include "kit/com/com_sta_task_runner.h"

#include <thread>
#include <utility>

#include "kit/com/com_init_scope_win.h"
#include "kit/logging.h"
#include "kit/task/message_pump.h"
#include "kit/task/run_loop.h"
#include "kit/task/single_thread_executor.h"
#include "kit/task/task_queue.h"

namespace kit {
namespace {

// Set by the thread before its loop runs; run by the thread's last task.
using QuitSlot = std::shared_ptr<OnceClosure>;

void ComStaThreadMain(std::shared_ptr<TaskQueue> queue, QuitSlot quit) {
  ComInitScope com(ComInitScope::Apartment::kSingleThreaded);
  if (!com.Succeeded()) {
    LOG(ERROR) << "CoInitializeEx for a COM STA thread failed: 0x" << std::hex
               << com.result();
  }
  SingleThreadExecutor executor(
      std::move(queue), CreateMessagePump(MessagePumpType::kWindowsMessages));
  RunLoop loop;
  *quit = loop.QuitClosure();
  loop.Run("ComStaThread");
}

// The callers' handle on the thread: when the last one goes, the thread is
// told to end after the tasks already posted.
class ComStaTaskRunner final : public SequencedTaskRunner {
 public:
  ComStaTaskRunner(std::shared_ptr<SequencedTaskRunner> thread_runner,
                   QuitSlot quit)
      : thread_runner_(std::move(thread_runner)), quit_(std::move(quit)) {}
  ~ComStaTaskRunner() override {
    thread_runner_->PostTask(
        "ComStaTaskRunner released",
        [quit = std::move(quit_)] { std::move(*quit).Run(); });
  }

  bool PostTask(const char* location, OnceClosure task) override {
    return thread_runner_->PostTask(location, std::move(task));
  }
  bool PostDelayedTask(const char* location, OnceClosure task,
                       TimeDelta delay) override {
    return thread_runner_->PostDelayedTask(location, std::move(task), delay);
  }
  bool RunsTasksInCurrentSequence() const override {
    return thread_runner_->RunsTasksInCurrentSequence();
  }

 private:
  const std::shared_ptr<SequencedTaskRunner> thread_runner_;
  QuitSlot quit_;
};

}  // namespace

std::shared_ptr<SequencedTaskRunner> CreateComStaTaskRunner() {
  // The queue exists before the thread does, so tasks can be posted at once.
  auto queue = std::make_shared<TaskQueue>(DefaultTickClock());
  auto quit = std::make_shared<OnceClosure>();
  auto runner =
      std::make_shared<ComStaTaskRunner>(queue->CreateTaskRunner(), quit);
  std::thread(&ComStaThreadMain, std::move(queue), std::move(quit)).detach();
  return runner;
}

}  // namespace kit
