#ifndef INSTALLER_LAUNCHLING_TESTING_SETUP_COMMAND_LINE_PARSER_H_
#define INSTALLER_LAUNCHLING_TESTING_SETUP_COMMAND_LINE_PARSER_H_

// Test support: a command line read back as `setup` reads it
// (kit::CommandLineArgs), so that tests see what `launchling` tells it.

#include <string>
#include <utility>
#include <vector>

namespace launchling::test_support {

struct ParsedCommandLine {
  std::wstring program;
  // In their order; names as `setup` keeps them (lower case).
  std::vector<std::pair<std::string, std::wstring>> switches;
  std::vector<std::wstring> arguments;

  bool operator==(const ParsedCommandLine&) const = default;
};

ParsedCommandLine ParseAsSetupDoes(const std::wstring& command_line);

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_SETUP_COMMAND_LINE_PARSER_H_
