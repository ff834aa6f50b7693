#include "installer/launchling/testing/setup_command_line_parser.h"

#include "kit/command_line_args.h"

namespace launchling::test_support {

ParsedCommandLine ParseAsSetupDoes(const std::wstring& command_line) {
  const kit::CommandLineArgs parsed =
      kit::CommandLineArgs::FromString(command_line);
  return {parsed.program(), parsed.switches(), parsed.arguments()};
}

}  // namespace launchling::test_support
