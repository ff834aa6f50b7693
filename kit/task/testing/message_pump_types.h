#ifndef KIT_TASK_TESTING_MESSAGE_PUMP_TYPES_H_
#define KIT_TASK_TESTING_MESSAGE_PUMP_TYPES_H_

// The message pumps a configuration has, for tests that run once per pump.

#include <vector>

#include "kit/task/message_pump.h"

namespace kit::test_support {

// kDefault everywhere; kWindowsMessages too on Windows
// (message_pump_types_win.cc).
std::vector<MessagePumpType> MessagePumpTypes();

}  // namespace kit::test_support

#endif  // KIT_TASK_TESTING_MESSAGE_PUMP_TYPES_H_
