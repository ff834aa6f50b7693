#include "vpn/common/ras_api_win.h"

#include <gtest/gtest.h>

#include "vpn/common/testing/fake_ras_api_win.h"

namespace vpn {
namespace {

// The real binding finds its functions in the system's rasapi32 and calls
// them: a size query answers either "no connection" or the size needed,
// never that a function is missing.
TEST(RasApiTest, TheSystemsRasAnswersTheSizeQuery) {
  DWORD bytes = 0;
  DWORD count = 0;
  const DWORD answer = GetRasApi().EnumConnections(nullptr, &bytes, &count);
  EXPECT_TRUE(answer == 0 || answer == kRasErrorBufferTooSmall) << answer;
  if (answer == 0) {
    EXPECT_EQ(count, 0u);
  } else {
    EXPECT_GE(bytes, count * sizeof(RasConnection));
  }
}

TEST(RasApiTest, AnOverrideHoldsForItsScopeOnly) {
  RasApi* const real = &GetRasApi();
  test_support::FakeRasApi fake;
  {
    ScopedRasApiOverride outer(&fake);
    EXPECT_EQ(&GetRasApi(), &fake);
    test_support::FakeRasApi inner_fake;
    {
      ScopedRasApiOverride inner(&inner_fake);
      EXPECT_EQ(&GetRasApi(), &inner_fake);
    }
    EXPECT_EQ(&GetRasApi(), &fake);
  }
  EXPECT_EQ(&GetRasApi(), real);
}

}  // namespace
}  // namespace vpn
