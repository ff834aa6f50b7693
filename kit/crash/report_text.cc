#include "kit/crash/report_text.h"

#include <cstring>
#include <optional>

namespace kit {
namespace {

// The escape letter of a byte that cannot stand as itself, or 0.
char EscapeOf(char c) {
  switch (c) {
    case '\\':
      return '\\';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      value += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        value += '\\';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return value;
}

}  // namespace

size_t AppendReportLine(std::string_view name, std::string_view value,
                        char* buffer, size_t used, size_t capacity) {
  size_t size = name.size() + 2;  // '=' and the line feed.
  for (char c : value) size += EscapeOf(c) ? 2 : 1;
  if (used > capacity || capacity - used < size) return used;
  char* out = buffer + used;
  std::memcpy(out, name.data(), name.size());
  out += name.size();
  *out++ = '=';
  for (char c : value) {
    if (const char letter = EscapeOf(c)) {
      *out++ = '\\';
      *out++ = letter;
    } else {
      *out++ = c;
    }
  }
  *out = '\n';
  return used + size;
}

std::string FormatReportText(const ReportEntries& entries) {
  std::string text;
  for (const auto& [name, value] : entries) {
    const size_t used = text.size();
    // The longest a line can be: every value byte escaped.
    text.resize(used + name.size() + 2 * value.size() + 2);
    text.resize(AppendReportLine(name, value, text.data(), used, text.size()));
  }
  return text;
}

ReportEntries ParseReportText(std::string_view text) {
  ReportEntries entries;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string_view::npos;
       start = end + 1, end = text.find('\n', start)) {
    const std::string_view line = text.substr(start, end - start);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::optional<std::string> value = Unescape(line.substr(equals + 1));
    if (!value) continue;
    entries.emplace_back(std::string(line.substr(0, equals)),
                         std::move(*value));
  }
  return entries;
}

}  // namespace kit
