#include "installer/setup/e2e/saved_registry_text.h"

namespace installer::e2e {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// Undoes the saved form's escapes of a backslash and a quote; other escapes
// (of characters outside ASCII) stay as saved, the same in every snapshot.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() &&
        (text[i + 1] == '\\' || text[i + 1] == '"')) {
      ++i;
    }
    out += text[i];
  }
  return out;
}

// The end of a quoted name that starts at `text[0]`, or npos.
size_t ClosingQuote(std::string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

bool UnderSkipped(std::string_view key, std::string_view skip) {
  return !skip.empty() && key.substr(0, skip.size()) == skip &&
         (key.size() == skip.size() || key[skip.size()] == '\\');
}

}  // namespace

bool AppendSavedRegistryLines(std::string_view text, std::string_view label,
                              std::string_view skip,
                              std::vector<std::string>* lines) {
  if (text.substr(0, kHeader.size()) != kHeader) return false;
  std::vector<std::string> read;
  std::string key;
  bool have_key = false, skipping = false;
  std::string pending;
  size_t start = kHeader.size();
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Long data goes on over lines that end in a backslash.
    if (!pending.empty()) {
      size_t indent = 0;
      while (indent < line.size() && line[indent] == ' ') ++indent;
      line.remove_prefix(indent);
    }
    if (!line.empty() && line.back() == '\\' && line.front() != '[') {
      pending += std::string(line.substr(0, line.size() - 1));
      continue;
    }
    std::string whole = pending + std::string(line);
    pending.clear();
    if (whole.empty() || whole[0] == ';' || whole[0] == '#') continue;
    if (whole[0] == '[') {
      // "[<key>] <time>"
      const size_t close = whole.rfind(']');
      if (close == std::string::npos) return false;
      key = Unescape(std::string_view(whole).substr(1, close - 1));
      have_key = true;
      skipping = UnderSkipped(key, skip);
      if (!skipping) read.push_back(std::string(label) + "\\" + key);
      continue;
    }
    if (!have_key) return false;
    if (skipping) continue;
    std::string name;
    size_t equals = 0;
    if (whole[0] == '@') {
      equals = 1;
    } else if (whole[0] == '"') {
      const size_t close = ClosingQuote(whole);
      if (close == std::string::npos) return false;
      name = Unescape(std::string_view(whole).substr(1, close - 1));
      equals = close + 1;
    } else {
      return false;
    }
    if (equals >= whole.size() || whole[equals] != '=') return false;
    read.push_back(std::string(label) + "\\" + key + " [" + name +
                   "] = " + whole.substr(equals + 1));
  }
  lines->insert(lines->end(), read.begin(), read.end());
  return true;
}

}  // namespace installer::e2e
