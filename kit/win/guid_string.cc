#include "kit/win/guid_string.h"

#include "absl/strings/str_format.h"
#include "kit/string_conversions.h"

namespace kit {
namespace {

using GuidFormat =
    absl::FormatSpec<unsigned long, unsigned short, unsigned short,
                     unsigned char, unsigned char, unsigned char, unsigned char,
                     unsigned char, unsigned char, unsigned char,
                     unsigned char>;

std::wstring FormatGuid(const GuidFormat& format, const GUID& guid) {
  return ASCIIToWide(absl::StrFormat(
      format, static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3,
      guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
      guid.Data4[5], guid.Data4[6], guid.Data4[7]));
}

}  // namespace

std::wstring GuidToString(const GUID& guid) {
  return FormatGuid("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                    guid);
}

std::wstring GuidToLowerCaseString(const GUID& guid) {
  return FormatGuid("%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid);
}

}  // namespace kit
