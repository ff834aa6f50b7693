#include "vpn/common/vpn_program_logging.h"

#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace vpn {

void InitVpnProgramLogging(const kit::CommandLineArgs& command_line) {
  kit::LoggingSettings logging;
  logging.destinations = kit::LOG_TO_SYSTEM_DEBUG_LOG | kit::LOG_TO_STDERR;
  if (command_line.HasSwitch("log-file")) {
    logging.destinations |= kit::LOG_TO_FILE;
    logging.log_file = kit::WideToUTF8(command_line.GetSwitchValue("log-file"));
  }
  kit::InitLogging(logging);
  kit::SetMinLogLevel(-1);
}

}  // namespace vpn
