#include "kit/com/com_init_scope_win.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>
#include <vector>

#include "kit/com/testing/fake_com_library_win.h"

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

TEST(ComInitScopeTest, GoesThroughTheLibraryInUseAndLeavesOnlyWhatItEntered) {
  struct Case {
    Apartment apartment;
    HRESULT result;
    DWORD flags;
    bool succeeded;
    int uninitialize_calls;
  } const cases[] = {
      {Apartment::kMultiThreaded, S_OK,
       COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE, true, 1},
      {Apartment::kMultiThreaded, S_FALSE,
       COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE, true, 1},
      {Apartment::kMultiThreaded, RPC_E_CHANGED_MODE,
       COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE, false, 0},
      {Apartment::kSingleThreaded, S_OK,
       COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE, true, 1},
      {Apartment::kSingleThreaded, E_OUTOFMEMORY,
       COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.result << " " << c.flags);
    test_support::FakeComLibrary library(c.result);
    {
      ScopedComLibraryOverride override(&library);
      ComInitScope com(c.apartment);
      EXPECT_EQ(com.Succeeded(), c.succeeded);
      EXPECT_EQ(com.result(), c.result);
    }
    EXPECT_EQ(library.initialize_flags(), std::vector<DWORD>{c.flags});
    EXPECT_EQ(library.uninitialize_calls(), c.uninitialize_calls);
  }
}

}  // namespace
}  // namespace kit
