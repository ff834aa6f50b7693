#include "kit/version_number.h"

#include "kit/logging.h"

namespace kit {
namespace {

bool ParseComponent(std::string_view text, bool first, uint32_t* out) {
  if (text.empty() || (first && text.size() > 1 && text[0] == '0'))
    return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

VersionNumber::VersionNumber(std::string_view text) {
  std::vector<uint32_t> parsed;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view piece = text.substr(
        start, dot == std::string_view::npos ? text.npos : dot - start);
    uint32_t value;
    if (!ParseComponent(piece, parsed.empty(), &value)) return;
    parsed.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  components_ = std::move(parsed);
}

VersionNumber::VersionNumber(std::vector<uint32_t> components)
    : components_(std::move(components)) {}

int VersionNumber::CompareTo(const VersionNumber& other) const {
  CHECK(IsValid() && other.IsValid());
  size_t count = std::max(components_.size(), other.components_.size());
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = i < components_.size() ? components_[i] : 0;
    uint32_t b = i < other.components_.size() ? other.components_[i] : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

std::string VersionNumber::ToString() const {
  if (!IsValid()) return "invalid";
  std::string text;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(components_[i]);
  }
  return text;
}

}  // namespace kit
