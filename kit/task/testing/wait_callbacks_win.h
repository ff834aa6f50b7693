#ifndef KIT_TASK_TESTING_WAIT_CALLBACKS_WIN_H_
#define KIT_TASK_TESTING_WAIT_CALLBACKS_WIN_H_

// Lets a test see that a watcher did not call back: what the system's wait
// threads posted is run before the test looks.

namespace kit::test_support {

// Runs the current thread's loop until a fresh event, signalled now, has
// been reported through an EventWatcher: tasks the wait threads posted for
// signals that came before have run by then.
void RunUntilEarlierWaitCallbacksRan();

}  // namespace kit::test_support

#endif  // KIT_TASK_TESTING_WAIT_CALLBACKS_WIN_H_
