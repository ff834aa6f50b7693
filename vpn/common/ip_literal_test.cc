#include "vpn/common/ip_literal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vpn {
namespace {

struct IPv4Case {
  const char* text;
  const char* expected;  // nullptr: refused.
};

TEST(IpLiteralTest, ReadsIPv4ByTheHostRulesOfUrls) {
  const IPv4Case kCases[] = {
      {"10.64.12.5", "10.64.12.5"},
      {"10.8", "10.0.0.8"},
      {"0x0a.1", "10.0.0.1"},
      {"0X0A.0x0.0.1", "10.0.0.1"},
      {"012.1", "10.0.0.1"},  // Leading zero: octal.
      {"00.0", "0.0.0.0"},
      {"0x.0x", "0.0.0.0"},       // Hexadecimal without digits is zero.
      {"167772161", "10.0.0.1"},  // One part fills all four bytes.
      {"4294967295", "255.255.255.255"},
      {"1.2.3.4.", "1.2.3.4"},  // One trailing dot.
      {"0000000000000000000000010.1",
       "8.0.0.1"},  // Long octal runs do not overflow.
      {"1.65535", "1.0.255.255"},
      {"1.2.65535", "1.2.255.255"},
      {"1.2.65536", nullptr},  // The last part fills only the bytes left over.
      {"1.2.3.4..", nullptr},
      {"4294967296", nullptr},
      {"99999999999999999999999999", nullptr},
      {"256.1.1.1", nullptr},
      {"1.2.3.4.5", nullptr},
      {"08.1", nullptr},  // 8 is no octal digit.
      {"0xg.1", nullptr},
      {"1..2", nullptr},
      {".", nullptr},
      {"", nullptr},
      {"-1.2.3.4", nullptr},
      {"example", nullptr},
  };
  for (const IPv4Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::optional<IpLiteral> literal = ParseIpLiteral(c.text);
    if (c.expected == nullptr) {
      EXPECT_FALSE(literal.has_value()) << FormatIPv4(literal->ipv4);
      continue;
    }
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(literal->family, IpLiteral::Family::kIPv4);
    EXPECT_EQ(literal->BitCount(), 32);
    EXPECT_EQ(FormatIPv4(literal->ipv4), c.expected);
  }
}

struct IPv6Case {
  const char* text;
  bool valid;
  std::array<uint16_t, 8> expected;
};

TEST(IpLiteralTest, ReadsIPv6WithoutBrackets) {
  const IPv6Case kCases[] = {
      {"::", true, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"::1", true, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"fd00::1", true, {0xfd00, 0, 0, 0, 0, 0, 0, 1}},
      {"8000::", true, {0x8000, 0, 0, 0, 0, 0, 0, 0}},
      {"1:2:3:4:5:6:7:8", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"1::4:5", true, {1, 0, 0, 0, 0, 0, 4, 5}},
      {"::ffff:10.0.0.1", true, {0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001}},
      {"1:2:3:4:5:6:1.2.3.4", true, {1, 2, 3, 4, 5, 6, 0x0102, 0x0304}},
      {"ABCD::ef", true, {0xabcd, 0, 0, 0, 0, 0, 0, 0xef}},
      {":1", false, {}},
      {"1:", false, {}},
      {"1::2::3", false, {}},
      {"1:2:3:4:5:6:7:8:9", false, {}},
      {"1:2:3:4:5:6:7", false, {}},
      {"12345::", false, {}},
      {"::1.2.3", false, {}},
      {"::01.2.3.4", false, {}},  // No leading zeros in the dotted tail.
      {"::256.1.1.1", false, {}},
      {"1:2:3:4:5:6:7:1.2.3.4", false, {}},
      {"[::1]", false, {}},
      {"fe80::1%1", false, {}},
  };
  for (const IPv6Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::optional<IpLiteral> literal = ParseIpLiteral(c.text);
    ASSERT_EQ(literal.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(literal->family, IpLiteral::Family::kIPv6);
    EXPECT_EQ(literal->BitCount(), 128);
    EXPECT_EQ(literal->ipv6, c.expected);
  }
}

}  // namespace
}  // namespace vpn
