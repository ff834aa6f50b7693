#include "installer/setup/demo/child_command_line.h"

namespace installer {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring_view TextAfterProgram(std::wstring_view command_line) {
  size_t end = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    end = command_line.find(L'"', 1);
    end = end == std::wstring_view::npos ? command_line.size() : end + 1;
  } else {
    while (end < command_line.size() && !IsBlank(command_line[end])) ++end;
  }
  while (end < command_line.size() && IsBlank(command_line[end])) ++end;
  return command_line.substr(end);
}

std::optional<std::wstring> TakeLeadingOption(std::wstring_view name,
                                              std::wstring_view* text) {
  const bool quoted = text->starts_with(L'"');
  if (!text->substr(quoted ? 1 : 0).starts_with(name)) return std::nullopt;
  const std::wstring_view after = TextAfterProgram(*text);
  std::wstring_view token =
      TrimLineEnd(text->substr(0, text->size() - after.size()));
  token.remove_prefix((quoted ? 1 : 0) + name.size());
  if (quoted && token.ends_with(L'"')) token.remove_suffix(1);
  *text = after;
  return std::wstring(token);
}

std::wstring_view TrimLineEnd(std::wstring_view text) {
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' ||
                           IsBlank(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace installer
