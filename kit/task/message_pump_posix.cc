#include "kit/task/message_pump.h"

namespace kit {

// Only Windows has a message queue of its own.
std::unique_ptr<MessagePump> CreateWindowsMessagePump() { return nullptr; }

}  // namespace kit
