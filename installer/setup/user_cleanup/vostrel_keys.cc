#include "installer/setup/user_cleanup/vostrel_keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace installer {
namespace {

constexpr std::array<const char*, 10> kProductNames = {"T", "P", "U", "D", "C",
                                                       "B", "K", "W", "N", "V"};

constexpr std::array<const char*, 67> kAccessPointNames = {
    "I7", "W1", "T4", "Q1", "D1", "D2", "D3", "D4", "C1", "C2", "B2", "B3",
    "N1", "G1", "H1", "H2", "H3", "R0", "R1", "R2", "R3", "R4", "R5", "R6",
    "R7", "R8", "T7", "T8", "C3", "V1", "V2", "V3", "V4", "V5", "C5", "C6",
    "CA", "CB", "CC", "C9", "CD", "C7", "C8", "RQ", "RR", "RS", "RT", "RU",
    "RV", "RW", "RX", "RY", "RZ", "U0", "U1", "U2", "U3", "U4", "U5", "U6",
    "U7", "U8", "U9", "UA", "UB", "UC", "UD"};

// Values count from 1.
template <size_t N>
std::string NameAt(const std::array<const char*, N>& names, int32_t value) {
  if (value < 1 || static_cast<size_t>(value) > names.size()) return {};
  return names[static_cast<size_t>(value) - 1];
}

std::string_view KindSubkey(VostrelRecordKind kind) {
  switch (kind) {
    case VostrelRecordKind::kPingTimes:
      return "PTimes";
    case VostrelRecordKind::kAccessPointCodes:
      return "VOSTRELs";
    case VostrelRecordKind::kEvents:
      return "Events";
    case VostrelRecordKind::kStatefulEvents:
      return "StatefulEvents";
  }
  return {};
}

}  // namespace

std::string VostrelProductName(int32_t product) {
  return NameAt(kProductNames, product);
}

std::string VostrelAccessPointName(int32_t access_point) {
  return NameAt(kAccessPointNames, access_point);
}

std::string VostrelRecordKeyPath(VostrelRecordKind kind, std::string_view brand,
                                 std::string_view product_name) {
  std::string path = kVostrelBaseKey;
  path += '\\';
  path += KindSubkey(kind);
  if (!brand.empty()) {
    path += "\\_";
    path += brand;
  }
  if (!product_name.empty()) {
    path += '\\';
    path += product_name;
  }
  return path;
}

}  // namespace installer
