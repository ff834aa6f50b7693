#ifndef KIT_COMMAND_LINE_ARGS_H_
#define KIT_COMMAND_LINE_ARGS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// A process command line: the program, switches ("--name" or "--name=value";
// names are ASCII and kept lower-case) and plain arguments. Parsing follows the
// Windows argv rules; a lone "--" ends the switches. `ToString` writes text
// that parses back to the same command line.
class CommandLineArgs {
 public:
  CommandLineArgs() = default;
  explicit CommandLineArgs(std::wstring program)
      : program_(std::move(program)) {}

  // `command_line` starts with the program, as GetCommandLineW gives it.
  static CommandLineArgs FromString(std::wstring_view command_line);
  // `argv[0]` is the program.
  static CommandLineArgs FromArgv(const std::vector<std::wstring>& argv);
  // The running process's own command line (Windows only:
  // command_line_args_win.cc).
  static CommandLineArgs ForCurrentProcess();

  // Splits text by the Windows argv rules (program first, with the program's
  // own rule).
  static std::vector<std::wstring> SplitArgv(std::wstring_view text);
  // `argument` as one token of a command line: quoted when it is empty or holds
  // a blank, a tab, a backslash or a double quote.
  static std::wstring QuoteArgument(std::wstring_view argument);

  const std::wstring& program() const { return program_; }
  void set_program(std::wstring program) { program_ = std::move(program); }

  bool HasSwitch(std::string_view name) const;
  // Empty when the switch is absent or has no value.
  std::wstring GetSwitchValue(std::string_view name) const;
  std::string GetSwitchValueASCII(std::string_view name) const;
  // Adds a switch, or replaces the value of one already present (keeping its
  // place).
  void AppendSwitch(std::string_view name, std::wstring_view value = {});
  void AppendSwitchASCII(std::string_view name, std::string_view value);
  void RemoveSwitch(std::string_view name);
  const std::vector<std::pair<std::string, std::wstring>>& switches() const {
    return switches_;
  }

  const std::vector<std::wstring>& arguments() const { return arguments_; }
  void AppendArgument(std::wstring_view argument) {
    arguments_.emplace_back(argument);
  }

  // The quoted program (when there is one), the switches, then the arguments.
  std::wstring ToString() const;
  // The same without the program.
  std::wstring ArgumentsToString() const;

 private:
  void AppendToken(std::wstring_view token, bool* switches_ended);

  std::wstring program_;
  std::vector<std::pair<std::string, std::wstring>> switches_;
  std::vector<std::wstring> arguments_;
};

}  // namespace kit

#endif  // KIT_COMMAND_LINE_ARGS_H_
