#include "kit/task/message_pump.h"

#include "kit/logging.h"
#include "kit/task/message_pump_default.h"
#if defined(_WIN32)
#include "kit/task/message_pump_win.h"
#endif

namespace kit {

std::unique_ptr<MessagePump> CreateMessagePump(MessagePumpType type) {
  switch (type) {
    case MessagePumpType::kDefault:
      return std::make_unique<DefaultMessagePump>();
    case MessagePumpType::kWindowsMessages:
#if defined(_WIN32)
      return std::make_unique<WindowsMessagePump>();
#else
      break;
#endif
  }
  LOG(FATAL) << "No message pump of type " << static_cast<int>(type)
             << " in this configuration.";
  return nullptr;
}

}  // namespace kit
