// Feeds arbitrary bytes to the endpoint check, against the operator's domains
// and against a fixed set that includes an empty domain. An accepted host is
// the start of the input and is accepted again on its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/vpn_operator_domains.h"
#include "vpn/common/wireguard_validation.h"

namespace {

constexpr std::array<std::string_view, 2> kDomains = {"", "vpn.example"};

void CheckEndpoint(std::string_view input, std::optional<std::string> host,
                   std::span<const std::string_view> domains) {
  if (!host) return;
  CHECK(!host->empty());
  CHECK(input.starts_with(*host));
  CHECK(input.size() == host->size() || input[host->size()] == ':');
  CHECK(vpn::ValidateEndpointForDomains(*host, domains) == host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every line is written, for the paths that write them, and forgotten.
  static kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  log.Clear();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> host =
      vpn::ValidateEndpointForDomains(input, kDomains);
  CheckEndpoint(input, host, kDomains);
  if (host)
    CHECK(host->ends_with("vpn.example") || host->ends_with("vpn.example."));
  CHECK(vpn::ValidateEndpoint(input) ==
        vpn::ValidateEndpointForDomains(input, vpn::kVpnOperatorDomains));
  return 0;
}
