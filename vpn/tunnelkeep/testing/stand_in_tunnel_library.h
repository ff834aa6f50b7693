#ifndef VPN_TUNNELKEEP_TESTING_STAND_IN_TUNNEL_LIBRARY_H_
#define VPN_TUNNELKEEP_TESTING_STAND_IN_TUNNEL_LIBRARY_H_

// Test support: what tests tell the stand-in tunnel library
// (stand_in_tunnel_library_win.cc) through the configuration they give it.

namespace vpn::test_support {

// A configuration holding this line makes the stand-in's export fail, as an
// activation that failed would.
inline constexpr char kStandInFailureMarker[] = "# stand-in: fail activation";

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_TESTING_STAND_IN_TUNNEL_LIBRARY_H_
