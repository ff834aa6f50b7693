#include "vpn/common/host_in_domain.h"

#include <gtest/gtest.h>

namespace vpn {
namespace {

TEST(HostInDomainTest, TheDomainAndNamesUnderItOnly) {
  const struct {
    const char* host;
    const char* domain;
    bool in;
  } kCases[] = {
      {"orvanevpn.com", "orvanevpn.com", true},
      {"orvanevpn.com.", "orvanevpn.com", true},
      {"api.orvanevpn.com", "orvanevpn.com", true},
      {"a.b.orvanevpn.com", "orvanevpn.com", true},
      {"evilorvanevpn.com", "orvanevpn.com", false},
      {"orvanevpn.com.evil", "orvanevpn.com", false},
      {"rvanevpn.com", "orvanevpn.com", false},
      {"Api.OrvaneVpn.com", "orvanevpn.com", false},  // Callers lower-case.
      {".", "", false},
      {"host.", "", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsHostInDomain(c.host, c.domain), c.in)
        << c.host << " in " << c.domain;
  }
}

}  // namespace
}  // namespace vpn
