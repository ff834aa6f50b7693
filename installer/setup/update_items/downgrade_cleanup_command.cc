#include "installer/setup/update_items/downgrade_cleanup_command.h"

#include <array>

#include "kit/string_placeholders.h"

namespace installer {

std::wstring FormatDowngradeCleanupCommand(std::wstring_view command_template,
                                           std::wstring_view version,
                                           std::wstring_view operation) {
  // Counted as the kit's replacement reads the text: "$$" is an escaped
  // dollar, and "$1" to "$9" are placeholders.
  std::array<int, 10> uses = {};
  for (size_t i = 0; i + 1 < command_template.size(); ++i) {
    if (command_template[i] != L'$') continue;
    const wchar_t next = command_template[i + 1];
    if (next == L'$') {
      ++i;
    } else if (next >= L'1' && next <= L'9') {
      ++uses[next - L'0'];
      ++i;
    }
  }
  if (uses[1] != 1 || uses[2] != 1) return std::wstring();
  const std::wstring substitutions[] = {std::wstring(version),
                                        std::wstring(operation)};
  return kit::ReplaceStringPlaceholders(command_template, substitutions);
}

}  // namespace installer
