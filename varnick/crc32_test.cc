#include "varnick/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "varnick/bsdiff/bsdiff_apply.h"
#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

ConstByteRange Ascii(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Crc32Test, KnownValues) {
  EXPECT_EQ(CalculateCrc32(Ascii("123456789")), 0xCBF43926u);
  EXPECT_EQ(CalculateCrc32({}), 0u);
  EXPECT_EQ(BsdiffCrc32(Ascii("123456789")), 0xCBF43926u);
}

TEST(Crc32Test, AgreesWithZlib) {
  std::mt19937 random(7);
  test_support::Bytes bytes(100003);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  EXPECT_EQ(CalculateCrc32(bytes), test_support::ZlibCrc32(bytes));
  EXPECT_EQ(BsdiffCrc32(bytes), test_support::ZlibCrc32(bytes));
}

}  // namespace
}  // namespace varnick
