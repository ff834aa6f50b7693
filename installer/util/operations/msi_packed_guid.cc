#include "installer/util/operations/msi_packed_guid.h"

#include <cstddef>
#include <iterator>

namespace installer {
namespace {

constexpr size_t kGuidLength = 36;

bool IsHyphenPosition(size_t index) {
  return index == 8 || index == 13 || index == 18 || index == 23;
}

bool IsHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') ||
         (c >= L'A' && c <= L'F');
}

// Input positions in output order.
constexpr size_t kPackedOrder[] = {
    7,  6,  5,  4,  3,  2,  1,  0,  12, 11, 10, 9,  17, 16, 15, 14,
    20, 19, 22, 21, 25, 24, 27, 26, 29, 28, 31, 30, 33, 32, 35, 34,
};

}  // namespace

std::wstring GuidToMsiPackedString(std::wstring_view guid_text) {
  if (guid_text.size() != kGuidLength) return std::wstring();
  for (size_t i = 0; i < kGuidLength; ++i) {
    const bool valid =
        IsHyphenPosition(i) ? guid_text[i] == L'-' : IsHexDigit(guid_text[i]);
    if (!valid) return std::wstring();
  }
  std::wstring packed;
  packed.reserve(std::size(kPackedOrder));
  for (size_t index : kPackedOrder) packed += guid_text[index];
  return packed;
}

}  // namespace installer
