#include "vpn/common/wireguard_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vpn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kPrivateKey[] = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
constexpr char kPublicKey[] = "HyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4=";

std::string Config(bool allow_lan_traffic) {
  return CreateWireguardConfig(kPrivateKey, kPublicKey, "de1.orvanevpn.com",
                               "10.64.12.5", allow_lan_traffic)
      .value();
}

TEST(WireguardConfigTest, FillsTheTemplate) {
  EXPECT_EQ(Config(false),
            "\n"
            "  [Interface]\n"
            "  PrivateKey = AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n"
            "  Address = 10.64.12.5\n"
            "  DNS = 1.1.1.1\n"
            "  [Peer]\n"
            "  PublicKey = HyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4=\n"
            "  AllowedIPs = 0.0.0.0/0, ::/0\n"
            "  Endpoint = de1.orvanevpn.com:51821\n");
  EXPECT_EQ(GetConfigAllowedIps(Config(true)),
            (std::vector<std::string>{"0.0.0.0/1", "128.0.0.0/1", "::/1",
                                      "8000::/1"}));
}

TEST(WireguardConfigTest, RefusesAnEmptyInput) {
  EXPECT_FALSE(CreateWireguardConfig("", kPublicKey, "h", "10.0.0.1", false));
  EXPECT_FALSE(CreateWireguardConfig(kPrivateKey, "", "h", "10.0.0.1", false));
  EXPECT_FALSE(
      CreateWireguardConfig(kPrivateKey, kPublicKey, "", "10.0.0.1", false));
  EXPECT_FALSE(CreateWireguardConfig(kPrivateKey, kPublicKey, "h", "", true));
}

TEST(WireguardConfigTest, AValueIsNotSearchedForPlaceholders) {
  std::string config = CreateWireguardConfig("{server_public_key}", "p",
                                             "{allowed_ips}", "a", false)
                           .value();
  EXPECT_NE(config.find("PrivateKey = {server_public_key}\n"),
            std::string::npos);
  EXPECT_NE(config.find("Endpoint = {allowed_ips}:51821\n"), std::string::npos);
}

TEST(WireguardConfigTest, DefaultRouteOnlyWithoutAllowLan) {
  EXPECT_TRUE(ConfigHasDefaultRoute(Config(false)));
  EXPECT_FALSE(ConfigHasDefaultRoute(Config(true)));
}

TEST(WireguardConfigTest, DefaultRouteNeedsAWellFormedCidrBlock) {
  const struct {
    const char* allowed_ips;
    bool has_default_route;
  } kCases[] = {
      {"10.0.0.0/8, ::/0", true},
      {"0/0", true},  // One-part IPv4 literal.
      {"::/00", true},
      {"0.0.0.0/0/0", false},  // Three parts.
      {"0.0.0.0/", false},
      {"0.0.0.0/+0", false},
      {"/0", false},
      {"example/0", false},
      {"0.0.0.0/33, ::/129", false},
      {"::/128, 0.0.0.0/32", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.allowed_ips);
    EXPECT_EQ(ConfigHasDefaultRoute(std::string("[Peer]\nAllowedIPs = ") +
                                    c.allowed_ips + "\n"),
              c.has_default_route);
  }
  EXPECT_FALSE(ConfigHasDefaultRoute("[Peer]\nAllowedIPs=0.0.0.0/0\n"));
}

TEST(WireguardConfigTest, ReadsTheFirstAllowedIpsLineTrimmed) {
  EXPECT_THAT(
      GetConfigAllowedIps(
          "AllowedIPs = \t10.0.0.0/8 ,, ,\v fd00::/8\r\nAllowedIPs = x"),
      ElementsAre("10.0.0.0/8", "fd00::/8"));
  EXPECT_THAT(GetConfigAllowedIps("x\nAllowedIPs = 1.2.3.4/32"),
              ElementsAre("1.2.3.4/32"));
  EXPECT_THAT(GetConfigAllowedIps("AllowedIPs = \n1.2.3.4/32"), IsEmpty());
  EXPECT_THAT(GetConfigAllowedIps("AllowedIPs= 1.2.3.4/32"), IsEmpty());
  EXPECT_THAT(GetConfigAllowedIps(""), IsEmpty());
}

TEST(WireguardConfigTest, RewritesOnlyTheAllowedIpsValue) {
  EXPECT_EQ(ApplyAllowLanTrafficToConfig(Config(false), true), Config(true));
  EXPECT_EQ(ApplyAllowLanTrafficToConfig(Config(true), false), Config(false));
  EXPECT_EQ(ApplyAllowLanTrafficToConfig(Config(true), true), Config(true));
  EXPECT_EQ(ApplyAllowLanTrafficToConfig(
                "a\n\tAllowedIPs = x, y\r\nb AllowedIPs = z\n", false),
            "a\n\tAllowedIPs = 0.0.0.0/0, ::/0\nb AllowedIPs = z\n");
  // The last line without a line feed is replaced up to the end.
  EXPECT_EQ(
      ApplyAllowLanTrafficToConfig("[Peer]\nAllowedIPs = 0.0.0.0/0", true),
      "[Peer]\nAllowedIPs = 0.0.0.0/1, 128.0.0.0/1, ::/1, 8000::/1");
  EXPECT_FALSE(
      ApplyAllowLanTrafficToConfig("[Peer]\nAllowedIPs=0.0.0.0/0\n", true));
  EXPECT_FALSE(ApplyAllowLanTrafficToConfig("", false));
}

}  // namespace
}  // namespace vpn
