#include "kit/command_line_args.h"

#include <algorithm>

#include "kit/string_conversions.h"

namespace kit {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Splits "name=value" after the switch prefix; false when `token` is no switch.
bool ParseSwitch(std::wstring_view token, std::string* name,
                 std::wstring* value) {
  size_t prefix = token.starts_with(L"--")  ? 2
                  : token.starts_with(L"-") ? 1
                                            : 0;
  if (prefix == 0 || token.size() == prefix) return false;
  std::wstring_view body = token.substr(prefix);
  size_t equals = body.find(L'=');
  std::wstring_view key = body.substr(0, equals);
  if (key.empty()) return false;
  for (wchar_t c : key) {
    if (c > 0x7F) return false;
  }
  *name = ToLowerASCII(WideToUTF8(key));
  *value = equals == std::wstring_view::npos
               ? std::wstring()
               : std::wstring(body.substr(equals + 1));
  return true;
}

}  // namespace

std::vector<std::wstring> CommandLineArgs::SplitArgv(std::wstring_view text) {
  std::vector<std::wstring> argv;
  size_t pos = 0;
  // The program: up to the closing quote when it starts with one, else up to a
  // blank; no backslash processing.
  std::wstring program;
  if (pos < text.size() && text[pos] == L'"') {
    ++pos;
    while (pos < text.size() && text[pos] != L'"') program += text[pos++];
    if (pos < text.size()) ++pos;
  }
  while (pos < text.size() && !IsBlank(text[pos])) program += text[pos++];
  argv.push_back(std::move(program));

  // The rest: 2n backslashes before a quote give n and the quote toggles
  // quoting; 2n+1 give n and a literal quote; a quote directly after a closing
  // quote is literal.
  while (true) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    std::wstring arg;
    size_t backslashes = 0;
    int quotes = 0;  // Odd while inside quotes.
    while (pos < text.size() && !(IsBlank(text[pos]) && quotes == 0)) {
      wchar_t c = text[pos];
      if (c == L'\\') {
        arg += c;
        ++backslashes;
        ++pos;
      } else if (c == L'"') {
        if (backslashes % 2 == 0) {
          arg.resize(arg.size() - backslashes / 2);
          ++quotes;
        } else {
          arg.resize(arg.size() - backslashes / 2 - 1);
          arg += L'"';
        }
        ++pos;
        backslashes = 0;
        while (pos < text.size() && text[pos] == L'"') {
          if (++quotes == 3) {
            arg += L'"';
            quotes = 0;
          }
          ++pos;
        }
        if (quotes == 2) quotes = 0;
      } else {
        arg += c;
        backslashes = 0;
        ++pos;
      }
    }
    argv.push_back(std::move(arg));
  }
  return argv;
}

std::wstring CommandLineArgs::QuoteArgument(std::wstring_view argument) {
  if (!argument.empty() &&
      argument.find_first_of(L" \t\\\"") == std::wstring_view::npos)
    return std::wstring(argument);
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere
    // they stay.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // The closing quote follows.
  out += L'"';
  return out;
}

void CommandLineArgs::AppendToken(std::wstring_view token,
                                  bool* switches_ended) {
  if (!*switches_ended) {
    if (token == L"--") {
      *switches_ended = true;
      return;
    }
    std::string name;
    std::wstring value;
    if (ParseSwitch(token, &name, &value)) {
      AppendSwitch(name, value);
      return;
    }
  }
  arguments_.emplace_back(token);
}

CommandLineArgs CommandLineArgs::FromArgv(
    const std::vector<std::wstring>& argv) {
  CommandLineArgs args;
  if (argv.empty()) return args;
  args.program_ = argv[0];
  bool switches_ended = false;
  for (size_t i = 1; i < argv.size(); ++i)
    args.AppendToken(argv[i], &switches_ended);
  return args;
}

CommandLineArgs CommandLineArgs::FromString(std::wstring_view command_line) {
  return FromArgv(SplitArgv(command_line));
}

bool CommandLineArgs::HasSwitch(std::string_view name) const {
  std::string key = ToLowerASCII(name);
  return std::any_of(switches_.begin(), switches_.end(),
                     [&](const auto& entry) { return entry.first == key; });
}

std::wstring CommandLineArgs::GetSwitchValue(std::string_view name) const {
  std::string key = ToLowerASCII(name);
  for (const auto& [switch_name, value] : switches_) {
    if (switch_name == key) return value;
  }
  return {};
}

std::string CommandLineArgs::GetSwitchValueASCII(std::string_view name) const {
  std::wstring value = GetSwitchValue(name);
  for (wchar_t c : value) {
    if (c > 0x7F) return {};
  }
  return std::string(value.begin(), value.end());
}

void CommandLineArgs::AppendSwitch(std::string_view name,
                                   std::wstring_view value) {
  std::string key = ToLowerASCII(name);
  for (auto& entry : switches_) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  switches_.emplace_back(std::move(key), value);
}

void CommandLineArgs::AppendSwitchASCII(std::string_view name,
                                        std::string_view value) {
  AppendSwitch(name, ASCIIToWide(value));
}

void CommandLineArgs::RemoveSwitch(std::string_view name) {
  std::string key = ToLowerASCII(name);
  std::erase_if(switches_,
                [&](const auto& entry) { return entry.first == key; });
}

std::wstring CommandLineArgs::ArgumentsToString() const {
  std::wstring out;
  auto add = [&out](std::wstring_view token) {
    if (!out.empty()) out += L' ';
    out += token;
  };
  for (const auto& [name, value] : switches_) {
    std::wstring token = L"--" + ASCIIToWide(name);
    if (QuoteArgument(token) != token) {
      // A name that needs quoting can only come from a quoted token: quote it
      // whole again.
      if (!value.empty()) token += L"=" + value;
      add(QuoteArgument(token));
    } else {
      add(value.empty() ? token : token + L"=" + QuoteArgument(value));
    }
  }
  // Arguments that would read as switches (or as the separator) go after a
  // "--".
  bool needs_separator = std::any_of(
      arguments_.begin(), arguments_.end(),
      [](const auto& arg) { return arg.size() > 1 && arg[0] == L'-'; });
  if (needs_separator) add(L"--");
  for (const auto& arg : arguments_) add(QuoteArgument(arg));
  return out;
}

std::wstring CommandLineArgs::ToString() const {
  std::wstring rest = ArgumentsToString();
  if (program_.empty()) return rest;
  // The program is always quoted: an unquoted path with a blank runs the wrong
  // program.
  std::wstring out = L"\"" + program_ + L"\"";
  if (!rest.empty()) out += L" " + rest;
  return out;
}

}  // namespace kit
