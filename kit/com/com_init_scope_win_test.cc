#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>

#include "kit/com/com_init_scope.h"

namespace kit {
namespace {

using Apartment = ComInitScope::Apartment;

// The apartment type of the current thread; APTTYPE_CURRENT when it has none.
APTTYPE CurrentApartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(::CoGetApartmentType(&type, &qualifier))) return APTTYPE_CURRENT;
  return type;
}

TEST(ComInitScopeTest, EntersTheApartmentAskedForAndLeavesItAtTheEnd) {
  std::thread([] {
    {
      ComInitScope com(Apartment::kMultiThreaded);
      ASSERT_TRUE(com.Succeeded());
      EXPECT_EQ(CurrentApartment(), APTTYPE_MTA);
    }
    EXPECT_EQ(CurrentApartment(), APTTYPE_CURRENT);
    ComInitScope com(Apartment::kSingleThreaded);
    ASSERT_TRUE(com.Succeeded());
    const APTTYPE type = CurrentApartment();
    EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA) << type;
  }).join();
}

TEST(ComInitScopeTest, TheOtherApartmentTypeFailsAndLeavesTheThreadAsItWas) {
  std::thread([] {
    ComInitScope first(Apartment::kMultiThreaded);
    ASSERT_TRUE(first.Succeeded());
    {
      ComInitScope same(Apartment::kMultiThreaded);
      EXPECT_EQ(same.result(), S_FALSE);
      ComInitScope other(Apartment::kSingleThreaded);
      EXPECT_EQ(other.result(), RPC_E_CHANGED_MODE);
      EXPECT_FALSE(other.Succeeded());
    }
    EXPECT_EQ(CurrentApartment(), APTTYPE_MTA);
  }).join();
}

}  // namespace
}  // namespace kit
