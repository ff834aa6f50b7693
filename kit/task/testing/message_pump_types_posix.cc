#include "kit/task/testing/message_pump_types.h"

namespace kit::test_support {

std::vector<MessagePumpType> MessagePumpTypes() {
  return {MessagePumpType::kDefault};
}

}  // namespace kit::test_support
