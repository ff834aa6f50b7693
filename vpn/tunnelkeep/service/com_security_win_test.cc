#include "vpn/tunnelkeep/service/com_security_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/com/testing/fake_com_server_win.h"

namespace vpn {
namespace {

using kit::test_support::FakeComServer;

TEST(ComSecurityTest, GuestsAreDeniedBeforeAnyoneIsAllowed) {
  FakeComServer server;
  ASSERT_EQ(InitializeComSecurity(server), S_OK);
  const std::vector<FakeComServer::Security> calls = server.security_calls();
  ASSERT_EQ(calls.size(), 1u);
  // Rights 3: execute, locally and remotely.
  EXPECT_EQ(calls[0].sddl,
            L"O:BAG:BAD:(D;;CCDC;;;BG)(A;;CCDC;;;SY)(A;;CCDC;;;BA)"
            L"(A;;CCDC;;;IU)");
  EXPECT_EQ(calls[0].authentication_level,
            static_cast<DWORD>(RPC_C_AUTHN_LEVEL_PKT_PRIVACY));
  EXPECT_EQ(calls[0].impersonation_level,
            static_cast<DWORD>(RPC_C_IMP_LEVEL_IDENTIFY));
  EXPECT_EQ(calls[0].capabilities, 0x3042u);
}

TEST(ComSecurityTest, TheCallsFailureIsTheResult) {
  FakeComServer server;
  server.set_security_result(RPC_E_TOO_LATE);
  EXPECT_EQ(InitializeComSecurity(server), RPC_E_TOO_LATE);
}

}  // namespace
}  // namespace vpn
