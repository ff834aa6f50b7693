#include "installer/setup/e2e/golden_state.h"

#include <algorithm>
#include <string_view>

#include "installer/setup/e2e/snapshot_compare.h"

namespace installer::e2e {
namespace {

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// Values whose data is a date, a time or a size of the build's payload,
// whatever key holds them.
struct VolatileValue {
  std::string_view name;
  std::string_view placeholder;
};
constexpr VolatileValue kVolatileValues[] = {
    {"InstallDate", "\"<date>\""},
    {"FirstNotDefault", "<time>"},
    {"EstimatedSize", "dword:<the payload's size>"},
};

// The name of the value a registry line gives ("... [name] = data"), or
// empty for any other line.
std::string_view ValueName(std::string_view line) {
  const size_t separator = line.find("] = ");
  if (separator == std::string_view::npos || line.substr(0, 5) == "file " ||
      line.substr(0, 4) == "dir ") {
    return {};
  }
  const size_t open = line.rfind(" [", separator);
  if (open == std::string_view::npos) return {};
  return line.substr(open + 2, separator - open - 2);
}

bool IsHexDigits(std::string_view text) {
  return !text.empty() &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "SetupMetrics-<pid>-<time>.hist" for a metrics file's generated name, and
// "<temp>.tmp" for a file name of sixteen hex digits and ".tmp" (a moved
// setup's), wherever they stand in the line.
void FixGeneratedNames(std::string* line) {
  for (size_t at = line->find("SetupMetrics-"); at != std::string::npos;
       at = line->find("SetupMetrics-", at + 1)) {
    const size_t start = at + 13;
    const size_t dash = line->find('-', start);
    const size_t dot = line->find(".hist", start);
    if (dash == std::string::npos || dot == std::string::npos || dash > dot ||
        !IsHexDigits(std::string_view(*line).substr(start, dash - start)) ||
        !IsHexDigits(
            std::string_view(*line).substr(dash + 1, dot - dash - 1))) {
      continue;
    }
    line->replace(start, dot - start, "<pid>-<time>");
  }
  for (size_t at = line->find(".tmp"); at != std::string::npos;
       at = line->find(".tmp", at + 1)) {
    if (at < 17 || (*line)[at - 17] != '\\' ||
        !IsHexDigits(std::string_view(*line).substr(at - 16, 16))) {
      continue;
    }
    line->replace(at - 16, 16, "<temp>");
    at -= 10;
  }
}

std::vector<std::string> Normalised(const std::vector<std::string>& lines,
                                    const RunTexts& texts) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    out.push_back(NormaliseLine(line, texts));
  }
  // Lines alike once fixed are one: how many metrics files the runs left
  // depends on when the background run ended.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::string NormaliseLine(const std::string& line, const RunTexts& texts) {
  std::vector<std::pair<std::string, std::string>> placeholders =
      texts.placeholders;
  std::stable_sort(placeholders.begin(), placeholders.end(),
                   [](const auto& a, const auto& b) {
                     return a.first.size() > b.first.size();
                   });
  std::string out = line;
  for (const auto& [text, placeholder] : placeholders) {
    ReplaceAll(&out, text, placeholder);
  }
  FixGeneratedNames(&out);
  if (out.substr(0, 5) == "file ") {
    // "file <name> = size=.. attr=.. sha256=.." keeps "attr=..".
    const size_t attr = out.find(" attr=", out.find(kSnapshotSeparator));
    const size_t hash = out.find(" sha256=", attr);
    if (attr != std::string::npos && hash != std::string::npos) {
      out = out.substr(
                0, out.find(kSnapshotSeparator) + kSnapshotSeparator.size()) +
            out.substr(attr + 1, hash - attr - 1);
    }
    return out;
  }
  const std::string_view name = ValueName(out);
  if (name.empty()) return out;
  const size_t data = out.find(kSnapshotSeparator, out.find("] = ")) +
                      kSnapshotSeparator.size();
  for (const VolatileValue& value : kVolatileValues) {
    if (name == value.name)
      return out.substr(0, data) + std::string(value.placeholder);
  }
  for (const RunTexts::VersionData& value : texts.version_data) {
    if (name == value.value && out.substr(data) == value.data) {
      return out.substr(0, data) + value.placeholder;
    }
  }
  return out;
}

std::vector<std::string> MachineState(const std::vector<std::string>& pristine,
                                      const std::vector<std::string>& after,
                                      const RunTexts& texts) {
  // With no row allowed, every line only one side holds, marked by side.
  std::vector<std::string> state = UnexplainedDifferences(
      Normalised(pristine, texts), Normalised(after, texts), {});
  // Sorted by what the line names, so that a value's removal and addition
  // stand together.
  std::stable_sort(state.begin(), state.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.substr(2) < b.substr(2);
                   });
  return state;
}

}  // namespace installer::e2e
