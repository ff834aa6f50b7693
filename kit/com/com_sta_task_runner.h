#ifndef KIT_COM_COM_STA_TASK_RUNNER_H_
#define KIT_COM_COM_STA_TASK_RUNNER_H_

// A thread of its own in a single-threaded COM apartment, for COM calls that
// block (creating an object in another process) away from a task loop.

#include <memory>

#include "kit/task/task_runner.h"

namespace kit {

// Starts a thread that enters a single-threaded apartment (OLE1 DDE
// disabled) and pumps its Windows messages, as an apartment must, and
// returns the runner of its tasks; post with PostTaskWithReply to get the
// answer on the caller's sequence. The thread may block. It ends by itself
// once the last reference to the runner is gone and the tasks posted before
// that have run (handing their replies back); delayed tasks not yet due then
// are dropped. When COM cannot be initialised there the tasks still run, and
// their COM calls fail.
std::shared_ptr<SequencedTaskRunner> CreateComStaTaskRunner();

}  // namespace kit

#endif  // KIT_COM_COM_STA_TASK_RUNNER_H_
