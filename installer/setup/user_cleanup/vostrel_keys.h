#ifndef INSTALLER_SETUP_USER_CLEANUP_VOSTREL_KEYS_H_
#define INSTALLER_SETUP_USER_CLEANUP_VOSTREL_KEYS_H_

// The names of the promotion-tracking ("Vostrel") records kept under
// HKEY_CURRENT_USER: products, access points and the key of each kind of
// record, as 8-bit text. Platform-free.

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

inline constexpr char kVostrelBaseKey[] = "Software\\Palisor\\Common\\Vostrel";

enum class VostrelRecordKind {
  kPingTimes,         // "PTimes": one QWORD per product.
  kAccessPointCodes,  // "VOSTRELs": one REG_SZ per access point.
  kEvents,            // "Events\<product>": one DWORD per event.
  kStatefulEvents,    // "StatefulEvents\<product>": one DWORD per event.
};

// "T" for product 1 to "V" for product 10; empty for any other value.
std::string VostrelProductName(int32_t product);

// The two-character code of access points 1 to 67; empty for any other.
std::string VostrelAccessPointName(int32_t access_point);

// The key of `kind`: the base key, "\" and the kind's subkey, then
// "\_" + `brand` when a brand is given, then "\" + `product_name` when one is
// given (the per-product kinds).
std::string VostrelRecordKeyPath(VostrelRecordKind kind, std::string_view brand,
                                 std::string_view product_name);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_VOSTREL_KEYS_H_
