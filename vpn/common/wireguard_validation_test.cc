#include "vpn/common/wireguard_validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/vpn_operator_domains.h"
#include "vpn/common/wireguard_config.h"

namespace vpn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kKey[] =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";  // 32 bytes.

// Captures the verbose lines the validators write.
class WireguardValidationTest : public ::testing::Test {
 protected:
  // The one line logged since the last call.
  std::string TakeLine() {
    const std::vector<std::string> lines = log_.lines();
    const std::vector<kit::LogSeverity> severities = log_.severities();
    log_.Clear();
    if (lines.size() != 1)
      return "<" + std::to_string(lines.size()) + " lines>";
    EXPECT_EQ(severities[0], -1);  // VERBOSE1
    return lines[0];
  }

  // A check accepted with `expected` and logged nothing, or (`expected` null)
  // refused with the one line `log`.
  void ExpectOutcome(const std::optional<std::string>& result,
                     const char* expected, const char* log) {
    if (expected != nullptr) {
      EXPECT_EQ(result, expected);
      EXPECT_TRUE(log_.lines().empty());
      log_.Clear();
    } else {
      EXPECT_FALSE(result.has_value());
      EXPECT_EQ(TakeLine(), log);
    }
  }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

TEST_F(WireguardValidationTest, KeyChecks) {
  const struct {
    std::string value;
    const char* log;  // nullptr: valid.
  } kCases[] = {
      {kKey, nullptr},
      {"", "`private_key` does not have a value"},
      {std::string(kKey, 20) + "\n" + std::string(kKey + 20),
       "`private_key` contains invalid characters"},
      {std::string(kKey) + " ", "`private_key` contains invalid characters"},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8",
       "`private_key` is not base64 encoded"},
      {"AAECAwQF-gcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
       "`private_key` is not base64 encoded"},
      {"==", "`private_key` is not base64 encoded"},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYX",
       "`private_key` is not the correct length"},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gIQ==",
       "`private_key` is not the correct length"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    ExpectOutcome(ValidateKey(c.value, "private_key"),
                  c.log == nullptr ? c.value.c_str() : nullptr, c.log);
  }
}

TEST_F(WireguardValidationTest, NoLogLineCarriesAKey) {
  // Values that get past the character check, with and without a decodable
  // body.
  const std::string kRefused[] = {
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX",
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8",
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gIQ=="};
  for (const std::string& value : kRefused) {
    EXPECT_FALSE(ValidateKey(value, "private_key"));
  }
  EXPECT_TRUE(ValidateKey(kKey, "private_key"));
  EXPECT_TRUE(ValidateKey(kKey, "public_key"));
  const std::vector<std::string> lines = log_.lines();
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_THAT(line, Not(HasSubstr("AAECAwQF")));
    EXPECT_THAT(line, HasSubstr("`private_key`"));
  }
}

TEST_F(WireguardValidationTest, AddressChecks) {
  const struct {
    const char* value;
    const char* result;  // nullptr: refused with `log`.
    const char* log;
  } kCases[] = {
      {"10.64.12.5", "10.64.12.5", nullptr},
      {"10.8", "10.0.0.8", nullptr},
      {"0x0a.1", "10.0.0.1", nullptr},
      {"10.1.2.3.", "10.1.2.3", nullptr},
      {"169.253.255.255", "169.253.255.255", nullptr},
      {"128.0.0.1", "128.0.0.1", nullptr},
      {"", nullptr, "address contains invalid characters"},
      {"10.0.0.1/32", nullptr, "address contains invalid characters"},
      {"10.0.0.1 ", nullptr, "address contains invalid characters"},
      {"10.0.0.256", nullptr, "failed parsing address"},
      {"host.example", nullptr, "failed parsing address"},
      {"[10.0.0.1]", nullptr, "failed parsing address"},
      {"[fd00::1]", nullptr, "failed parsing address"},
      {"fd00::1", nullptr, "address must be IPv4"},
      {"::ffff:10.0.0.1", nullptr, "address must be IPv4"},
      {"127.0.0.1", nullptr, "address should not be local / loopback"},
      {"127.255.255.255", nullptr, "address should not be local / loopback"},
      {"0x7f000001", nullptr, "address should not be local / loopback"},
      {"169.254.1.1", nullptr, "address should not be local / loopback"},
      {"169.254.0.0", nullptr, "address should not be local / loopback"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    ExpectOutcome(ValidateAddress(c.value), c.result, c.log);
  }
}

TEST_F(WireguardValidationTest, EndpointChecks) {
  constexpr std::array<std::string_view, 2> kDomains = {"vpn.example",
                                                        "example.org."};
  const struct {
    const char* value;
    const char* result;  // nullptr: refused with `log`.
    const char* log;
  } kCases[] = {
      {"de1.vpn.example:51820", "de1.vpn.example", nullptr},
      {"de1.vpn.example", "de1.vpn.example", nullptr},
      {"vpn.example", "vpn.example", nullptr},
      {"a.b.vpn.example:0", "a.b.vpn.example", nullptr},
      {"a.vpn.example:65535", "a.vpn.example", nullptr},
      {"a.vpn.example:00080", "a.vpn.example", nullptr},
      {"a.vpn.example.", "a.vpn.example.", nullptr},  // The DNS root dot.
      {"a.example.org.", "a.example.org.",
       nullptr},  // Second domain, written with the dot.
      {"", nullptr, "endpoint contains invalid characters"},
      {"user@a.vpn.example", nullptr, "endpoint contains invalid characters"},
      {"[::1]:51820", nullptr, "endpoint contains invalid characters"},
      {"a.vpn.example/x", nullptr, "endpoint contains invalid characters"},
      {"a.vpn.example:", nullptr, "failed parsing endpoint"},
      {"a.vpn.example:65536", nullptr, "failed parsing endpoint"},
      {"a.vpn.example:99999999999999999999", nullptr,
       "failed parsing endpoint"},
      {"a.vpn.example:1:2", nullptr, "failed parsing endpoint"},
      // A colon always starts the port, so no host that holds one gets through.
      {"x:y.vpn.example:51820", nullptr, "failed parsing endpoint"},
      {":51820", nullptr, "failed parsing endpoint"},
      {"evilvpn.example", nullptr, "endpoint is not a valid hostname"},
      {"vpn.example.evil", nullptr, "endpoint is not a valid hostname"},
      {"A.VPN.EXAMPLE", nullptr, "endpoint is not a valid hostname"},
      {"a.vpn.example..", nullptr, "endpoint is not a valid hostname"},
      {"a.example.org", nullptr, "endpoint is not a valid hostname"},
      {"example", nullptr, "endpoint is not a valid hostname"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    ExpectOutcome(ValidateEndpointForDomains(c.value, kDomains), c.result,
                  c.log);
  }
}

TEST_F(WireguardValidationTest, AnEmptyDomainMatchesNoHost) {
  constexpr std::array<std::string_view, 2> kDomains = {"", "vpn.example"};
  EXPECT_FALSE(ValidateEndpointForDomains("host.", kDomains));
  EXPECT_FALSE(ValidateEndpointForDomains("host.:51820", kDomains));
  EXPECT_FALSE(ValidateEndpointForDomains("host", kDomains));
  EXPECT_EQ(ValidateEndpointForDomains("a.vpn.example", kDomains),
            "a.vpn.example");
  constexpr std::array<std::string_view, 2> kNoDomains = {"", ""};
  EXPECT_FALSE(ValidateEndpointForDomains("a.vpn.example.", kNoDomains));
}

TEST_F(WireguardValidationTest, EndpointUsesTheOperatorDomains) {
  for (std::string_view domain : kVpnOperatorDomains) {
    if (domain.empty()) continue;
    std::string host = "de1." + std::string(domain);
    EXPECT_EQ(ValidateEndpoint(host + ":51820"), host);
    EXPECT_FALSE(ValidateEndpoint("de1x" + std::string(domain)));
  }
}

TEST_F(WireguardValidationTest, CheckedStringsMakeTheConfiguration) {
  std::string host = "de1." + std::string(kVpnOperatorDomains[0]);
  std::optional<std::string> public_key = ValidateKey(kKey, "public_key");
  std::optional<std::string> private_key = ValidateKey(
      "HyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4=", "private_key");
  std::optional<std::string> address = ValidateAddress("10.8");
  std::optional<std::string> endpoint = ValidateEndpoint(host + ":51820");
  ASSERT_TRUE(public_key && private_key && address && endpoint);
  std::optional<std::string> config = CreateWireguardConfig(
      *private_key, *public_key, *endpoint, *address, false);
  ASSERT_TRUE(config.has_value());
  EXPECT_THAT(
      *config,
      HasSubstr(
          "  PrivateKey = HyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4=\n"));
  EXPECT_THAT(*config, HasSubstr("  PublicKey = " + std::string(kKey) + "\n"));
  EXPECT_THAT(*config, HasSubstr("  Address = 10.0.0.8\n"));
  EXPECT_THAT(*config, HasSubstr("  Endpoint = " + host + ":51821\n"));
  EXPECT_TRUE(log_.lines().empty());
}

}  // namespace
}  // namespace vpn
