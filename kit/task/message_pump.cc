#include "kit/task/message_pump.h"

#include "kit/logging.h"
#include "kit/task/message_pump_default.h"

namespace kit {

std::unique_ptr<MessagePump> CreateMessagePump(MessagePumpType type) {
  switch (type) {
    case MessagePumpType::kDefault:
      return std::make_unique<DefaultMessagePump>();
    case MessagePumpType::kWindowsMessages:
      if (std::unique_ptr<MessagePump> pump = CreateWindowsMessagePump()) {
        return pump;
      }
      break;
  }
  LOG(FATAL) << "No message pump of type " << static_cast<int>(type)
             << " in this configuration.";
  return nullptr;
}

}  // namespace kit
