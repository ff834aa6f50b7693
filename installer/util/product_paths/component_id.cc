#include "installer/util/product_paths/component_id.h"

#include <openssl/sha.h>

#include <array>

#include "kit/logging.h"

namespace installer {

namespace {

constexpr size_t kIdBytes = 16;

char LetterForHexDigit(char digit) {
  if (digit >= '0' && digit <= '9')
    return static_cast<char>('a' + (digit - '0'));
  if (digit >= 'a' && digit <= 'f')
    return static_cast<char>('a' + 10 + (digit - 'a'));
  if (digit >= 'A' && digit <= 'F')
    return static_cast<char>('a' + 10 + (digit - 'A'));
  return 'a';
}

}  // namespace

std::string ComputeComponentIdFromHash(std::span<const uint8_t> hash) {
  CHECK(hash.size() >= kIdBytes)
      << "a component id needs " << kIdBytes << " hash bytes";
  std::string id;
  id.reserve(2 * kIdBytes);
  for (size_t i = 0; i < kIdBytes; ++i) {
    id.push_back(static_cast<char>('a' + (hash[i] >> 4)));
    id.push_back(static_cast<char>('a' + (hash[i] & 0x0F)));
  }
  return id;
}

std::string ComputeComponentIdFromPublicKey(
    std::span<const uint8_t> public_key) {
  std::array<uint8_t, SHA256_DIGEST_LENGTH> hash;
  SHA256(public_key.data(), public_key.size(), hash.data());
  return ComputeComponentIdFromHash(hash);
}

std::string HexToComponentIdAlphabet(std::string_view hex) {
  std::string id(hex);
  for (char& c : id) c = LetterForHexDigit(c);
  return id;
}

}  // namespace installer
