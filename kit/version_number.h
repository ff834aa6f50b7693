#ifndef KIT_VERSION_NUMBER_H_
#define KIT_VERSION_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A dotted version ("156.1.98.0") of unsigned 32-bit components. A default-made
// or unparsable version is invalid; comparisons treat missing trailing
// components as zero.
class VersionNumber {
 public:
  VersionNumber() = default;
  // Parses `text`: one or more decimal components separated by single dots,
  // each fitting in 32 bits, no sign and no blanks; the first component has no
  // leading zero.
  explicit VersionNumber(std::string_view text);
  explicit VersionNumber(std::vector<uint32_t> components);

  bool IsValid() const { return !components_.empty(); }
  const std::vector<uint32_t>& components() const { return components_; }

  // -1, 0 or 1. Both versions must be valid.
  int CompareTo(const VersionNumber& other) const;
  // The dotted text; "invalid" for an invalid version.
  std::string ToString() const;

  friend bool operator==(const VersionNumber& a, const VersionNumber& b) {
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a.CompareTo(b) == 0);
  }
  friend bool operator<(const VersionNumber& a, const VersionNumber& b) {
    return a.CompareTo(b) < 0;
  }
  friend bool operator>(const VersionNumber& a, const VersionNumber& b) {
    return b < a;
  }
  friend bool operator<=(const VersionNumber& a, const VersionNumber& b) {
    return !(b < a);
  }
  friend bool operator>=(const VersionNumber& a, const VersionNumber& b) {
    return !(a < b);
  }

 private:
  std::vector<uint32_t> components_;
};

}  // namespace kit

#endif  // KIT_VERSION_NUMBER_H_
