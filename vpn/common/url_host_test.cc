#include "vpn/common/url_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vpn {
namespace {

TEST(UrlHostTest, GivesTheCanonicalHostOfAUrl) {
  const struct {
    const char* url;
    const char* host;
  } kCases[] = {
      {"https://api.orvanevpn.com/api/v1/smart-proxy-routing/static-pac",
       "api.orvanevpn.com"},
      {"HTTPS://API.OrvaneVPN.COM/pac", "api.orvanevpn.com"},
      {"https://api.orvanevpn.com./pac", "api.orvanevpn.com"},
      {"http://user:secret@proxy.example.org:8080/x.pac", "proxy.example.org"},
      {"https://a@b@host.example/", "host.example"},
      {"https://host.example", "host.example"},
      {"https://host.example:/", "host.example"},
      {"https://host.example?q=1", "host.example"},
      {"https://host.example#top", "host.example"},
      {"file://local_pac/", "local_pac"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://10.8./", "10.0.0.8"},
      {"http://[::1]:80/", "[::1]"},
      {"http://[FE80::1]/", "[fe80::1]"},
      {"svn+ssh://Host-1.example/", "host-1.example"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseUrlHost(c.url), std::optional<std::string>(c.host)) << c.url;
  }
}

TEST(UrlHostTest, RefusesWhatIsNoUrlWithAHost) {
  const char* const kCases[] = {
      "",
      "api.orvanevpn.com",
      "https:api.orvanevpn.com/pac",
      "://host.example/",
      "1http://host.example/",
      "https:///pac",
      "https://user@/pac",
      "https://./",
      "https://host.example:65536/",
      "https://host.example:8o/",
      "https://host example/",
      "https://host%2eexample/",
      "https://h\xc3\xb6st.example/",
      "https://host\\.example/",
      "https://host.example.5/",
      "https://host.0x1f/",
      "https://1.2.3.4.5/",
      "https://256.256.256.256/",
      "http://[::1/",
      "http://[::1]x/",
      "http://[10.0.0.1]/",
      "http://::1/",
  };
  for (const char* url : kCases) {
    EXPECT_EQ(ParseUrlHost(url), std::nullopt) << url;
  }
}

}  // namespace
}  // namespace vpn
