// Feeds arbitrary bytes to the address check. An accepted address is canonical:
// checking the result again gives the result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/ip_literal.h"
#include "vpn/common/wireguard_validation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every line is written, for the paths that write them, and forgotten.
  static kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  log.Clear();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The literal reader sees everything, not only what the character check lets
  // through.
  std::optional<vpn::IpLiteral> literal = vpn::ParseIpLiteral(input);
  if (literal && literal->family == vpn::IpLiteral::Family::kIPv4) {
    std::optional<vpn::IpLiteral> again =
        vpn::ParseIpLiteral(vpn::FormatIPv4(literal->ipv4));
    CHECK(again && again->ipv4 == literal->ipv4);
  }
  std::optional<std::string> address = vpn::ValidateAddress(input);
  if (address) {
    CHECK(literal && literal->family == vpn::IpLiteral::Family::kIPv4);
    CHECK(*address == vpn::FormatIPv4(literal->ipv4));
    CHECK(vpn::ValidateAddress(*address) == address);
  }
  return 0;
}
