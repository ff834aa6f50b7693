#include "installer/util/updater/active_setup_version.h"

#include <optional>
#include <string_view>
#include <vector>

#include "kit/logging.h"

namespace installer {

namespace {

constexpr size_t kComponentCount = 4;
constexpr uint32_t kMajor = 43;

// Unicode white space, not only ASCII: the value may have been written by
// hand or by any program.
bool IsWhiteSpace(wchar_t c) {
  return (c >= L'\t' && c <= L'\r') || c == L' ' || c == L'\u0085' ||
         c == L'\u00A0' || c == L'\u1680' ||
         (c >= L'\u2000' && c <= L'\u200A') || c == L'\u2028' ||
         c == L'\u2029' || c == L'\u202F' || c == L'\u205F' || c == L'\u3000';
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Digits only, no sign, no blanks, no overflow.
std::optional<uint32_t> ParseUint32(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - L'0');
    if (number > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(number);
}

std::vector<std::wstring> SplitComponents(std::wstring_view text) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(L',', start);
    if (comma == std::wstring_view::npos) comma = text.size();
    const std::wstring_view piece = Trim(text.substr(start, comma - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = comma + 1;
  }
  pieces.resize(kComponentCount, L"0");
  return pieces;
}

}  // namespace

std::wstring ComputeActiveSetupVersion(const std::wstring& existing,
                                       ActiveSetupOperation operation) {
  std::vector<std::wstring> components = SplitComponents(existing);
  const uint32_t old_major = ParseUint32(components[0]).value_or(0);
  components[0] = std::to_wstring(kMajor);
  if (old_major < kMajor) {
    components[1] = components[2] = components[3] = L"0";
  } else if (operation ==
             ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER) {
    const std::optional<uint32_t> trigger = ParseUint32(components[2]);
    if (!trigger.has_value()) {
      LOG(WARNING) << "Couldn't process previous SELECTIVE_TRIGGER Active "
                      "Setup version component: "
                   << components[2];
    }
    // Unsigned arithmetic: the counter wraps from its maximum to 0.
    components[2] = std::to_wstring(trigger.has_value() ? *trigger + 1u : 1u);
  }
  return components[0] + L"," + components[1] + L"," + components[2] + L"," +
         components[3];
}

}  // namespace installer
