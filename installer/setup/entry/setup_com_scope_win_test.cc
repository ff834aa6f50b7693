#include "installer/setup/entry/setup_com_scope_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/com/testing/fake_com_library_win.h"

namespace installer {
namespace {

TEST(SetupComScopeTest, EntersASingleThreadedApartmentWithoutOle1Dde) {
  {
    SetupComScope scope;
    ASSERT_TRUE(scope.Succeeded());
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    ASSERT_EQ(::CoGetApartmentType(&type, &qualifier), S_OK);
    EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA);
  }
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  EXPECT_EQ(::CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED);
}

TEST(SetupComScopeTest, LeavesOnlyWhatItEntered) {
  struct Case {
    HRESULT result;
    bool succeeded;
    int uninitialize_calls;
  } const cases[] = {
      {S_OK, true, 1},
      {S_FALSE, true, 1},
      {RPC_E_CHANGED_MODE, false, 0},
      {E_OUTOFMEMORY, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.result);
    kit::test_support::FakeComLibrary library(c.result);
    {
      kit::ScopedComLibraryOverride override(&library);
      SetupComScope scope;
      EXPECT_EQ(scope.Succeeded(), c.succeeded);
    }
    EXPECT_EQ(
        library.initialize_flags(),
        std::vector<DWORD>{COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE});
    EXPECT_EQ(library.uninitialize_calls(), c.uninitialize_calls);
  }
}

}  // namespace
}  // namespace installer
