#include "kit/shortcut_arguments.h"

#include "kit/command_line_args.h"

namespace kit {
namespace {

// The argument texts have no program, but the parser takes its first word as
// one.
CommandLineArgs ParseArguments(std::wstring_view arguments) {
  return CommandLineArgs::FromString(L"x " + std::wstring(arguments));
}

}  // namespace

std::wstring MergeShortcutArguments(std::wstring_view existing,
                                    std::wstring_view added) {
  if (existing.empty()) return std::wstring(added);
  CommandLineArgs merged = ParseArguments(existing);
  const CommandLineArgs addition = ParseArguments(added);
  for (const auto& [name, value] : addition.switches()) {
    // Appending alone would keep the old switch's place.
    merged.RemoveSwitch(name);
    merged.AppendSwitch(name, value);
  }
  for (const std::wstring& argument : addition.arguments())
    merged.AppendArgument(argument);
  return merged.ArgumentsToString();
}

}  // namespace kit
