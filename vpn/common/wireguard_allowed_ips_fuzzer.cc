// Feeds arbitrary configuration text to the AllowedIPs reader, the
// default-route test and the allow-LAN rewrite, and checks that a rewrite
// always yields the routes it asked for.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/strings/ascii.h"
#include "kit/logging.h"
#include "vpn/common/wireguard_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view config(reinterpret_cast<const char*>(data), size);
  for (const std::string& entry : vpn::GetConfigAllowedIps(config)) {
    CHECK(!entry.empty());
    CHECK(absl::StripAsciiWhitespace(entry) == entry);
    CHECK(entry.find(',') == std::string::npos &&
          entry.find('\n') == std::string::npos);
  }
  vpn::ConfigHasDefaultRoute(config);

  bool has_line = config.find("AllowedIPs = ") != std::string_view::npos;
  for (bool allow_lan : {false, true}) {
    std::optional<std::string> rewritten =
        vpn::ApplyAllowLanTrafficToConfig(config, allow_lan);
    CHECK(rewritten.has_value() == has_line);
    if (!rewritten) continue;
    CHECK(vpn::ConfigHasDefaultRoute(*rewritten) == !allow_lan);
    CHECK(vpn::GetConfigAllowedIps(*rewritten).size() == (allow_lan ? 4u : 2u));
    CHECK(vpn::ApplyAllowLanTrafficToConfig(*rewritten, allow_lan) ==
          rewritten);
  }
  return 0;
}
