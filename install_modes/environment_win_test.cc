#include "install_modes/environment_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "install_modes/testing/registry_writer_win.h"

namespace install_modes {
namespace {

using test_support::ScopedEnvironmentVariable;

TEST(EnvironmentTest, ReadsSetUnsetAndEmptyVariables) {
  ScopedEnvironmentVariable set(L"KESTRAV_ENV_TEST", L"C:\\ProgramData\\x");
  EXPECT_EQ(GetEnvironmentString(L"KESTRAV_ENV_TEST"), L"C:\\ProgramData\\x");
  EXPECT_EQ(GetEnvironmentStringUtf8("KESTRAV_ENV_TEST"), "C:\\ProgramData\\x");
  {
    ScopedEnvironmentVariable empty(L"KESTRAV_ENV_TEST", L"");
    EXPECT_EQ(GetEnvironmentString(L"KESTRAV_ENV_TEST"), L"");
  }
  ScopedEnvironmentVariable unset(L"KESTRAV_ENV_TEST", nullptr);
  EXPECT_EQ(GetEnvironmentString(L"KESTRAV_ENV_TEST"), L"");
  EXPECT_EQ(GetEnvironmentStringUtf8("KESTRAV_ENV_TEST"), "");
  EXPECT_EQ(GetEnvironmentStringUtf8(""), "");
}

TEST(EnvironmentTest, Utf8NamesAndValues) {
  ScopedEnvironmentVariable set(L"KESTRAV_\u00C9T\u00C9", L"caf\u00E9 \u041F");
  EXPECT_EQ(GetEnvironmentStringUtf8("KESTRAV_\xC3\x89T\xC3\x89"),
            "caf\xC3\xA9 \xD0\x9F");
}

}  // namespace
}  // namespace install_modes
