#include "kit/encoding/base32.h"

#include "kit/encoding/bit_groups.h"
#include "kit/logging.h"

namespace kit {

std::string Base32Encode(std::span<const uint8_t> input,
                         Base32EncodePolicy policy) {
  CHECK(policy == Base32EncodePolicy::kIncludePadding ||
        policy == Base32EncodePolicy::kOmitPadding)
      << "Unknown base32 padding policy " << static_cast<int>(policy);
  std::string text =
      EncodeBitGroups(input, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 5);
  if (policy == Base32EncodePolicy::kIncludePadding) {
    while (text.size() % 8 != 0) text.push_back('=');
  }
  return text;
}

}  // namespace kit
