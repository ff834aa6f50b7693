// Locale packs are files of the browser's install that the VPN program reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vpn/tunnelkeep/locale_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<vpn::LocalePack> pack =
      vpn::LocalePack::Parse(kit::ConstByteRange(data, size));
  if (pack) {
    // The lookups the program makes, and some below them, touch what was
    // kept.
    size_t found = 0;
    for (uint32_t id = 0; id < 256; ++id) {
      if (const std::wstring* text = pack->GetString(static_cast<uint16_t>(id)))
        found += text->size();
    }
    for (uint16_t id = 58113; id <= 58126; ++id) {
      if (const std::wstring* text = pack->GetString(id)) found += text->size();
    }
    (void)found;
  }
  return 0;
}
