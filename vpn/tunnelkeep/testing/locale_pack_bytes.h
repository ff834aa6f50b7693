#ifndef VPN_TUNNELKEEP_TESTING_LOCALE_PACK_BYTES_H_
#define VPN_TUNNELKEEP_TESTING_LOCALE_PACK_BYTES_H_

// Test support: locale packs (vpn/tunnelkeep/locale_pack.h) made from texts,
// for tests and fuzz seeds that need packs of their own. Platform-free.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/path_name.h"

namespace vpn::test_support {

using LocalePackEntries = std::vector<std::pair<uint16_t, std::wstring>>;

// A pack of `entries` in the order given (out of order makes a pack the
// reader refuses); each wchar_t of a text is written as one UTF-16 unit, so
// host tests keep to the Basic Multilingual Plane.
std::vector<uint8_t> MakeLocalePack(const LocalePackEntries& entries);

// Writes `bytes` to `path`, making the directories it needs; false when
// that fails.
bool WriteLocalePackFile(const kit::PathName& path,
                         const std::vector<uint8_t>& bytes);

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_TESTING_LOCALE_PACK_BYTES_H_
