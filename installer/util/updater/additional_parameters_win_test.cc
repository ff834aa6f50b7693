#include "installer/util/updater/additional_parameters_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/win/registry_api.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;
using test_support::ScopedUpdaterKeys;

TEST(AdditionalParametersWinTest, AbsentAndEmptyStayApart) {
  ScopedUpdaterKeys keys;
  EXPECT_FALSE(ReadAdditionalParameters().text().has_value());

  ASSERT_TRUE(WriteAdditionalParameters(AdditionalParameters(L"")));
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::optional<std::wstring>(L""));
  EXPECT_EQ(ReadAdditionalParameters().text(),
            std::optional<std::wstring>(L""));

  ASSERT_TRUE(WriteAdditionalParameters(AdditionalParameters(L"1.1-beta")));
  EXPECT_EQ(ReadAdditionalParameters().value(), L"1.1-beta");

  ASSERT_TRUE(WriteAdditionalParameters(AdditionalParameters()));
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::nullopt);
  // Deleting what is not there is as good as deleting it.
  EXPECT_TRUE(WriteAdditionalParameters(AdditionalParameters()));
}

TEST(AdditionalParametersWinTest, AValueThatIsNotTextReadsAsAbsent) {
  ScopedUpdaterKeys keys;
  ASSERT_TRUE(install_modes::test_support::WriteDword(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(), L"ap", 1));
  EXPECT_FALSE(ReadAdditionalParameters().text().has_value());
}

struct WriteFaultCase {
  FakeRegistryApi::Call call;
  LONG error;
  bool present;  // Whether a text is written (else the value is deleted).
  bool result;
};

TEST(AdditionalParametersWinTest, FailuresSetTheLastErrorButAMissingKeyIsFine) {
  const WriteFaultCase cases[] = {
      {FakeRegistryApi::Call::kCreateKey, ERROR_ACCESS_DENIED, true, false},
      {FakeRegistryApi::Call::kSetValue, ERROR_ACCESS_DENIED, true, false},
      {FakeRegistryApi::Call::kOpenKey, ERROR_ACCESS_DENIED, false, false},
      {FakeRegistryApi::Call::kDeleteValue, ERROR_ACCESS_DENIED, false, false},
      {FakeRegistryApi::Call::kOpenKey, ERROR_FILE_NOT_FOUND, false, true},
      {FakeRegistryApi::Call::kOpenKey, ERROR_PATH_NOT_FOUND, false, true},
  };
  ScopedUpdaterKeys keys;
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"kept"));
  for (const WriteFaultCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case #" << (&c - cases));
    FakeRegistryApi registry;
    kit::ScopedRegistryApiOverride override_registry(&registry);
    registry.AddFault({c.call, 1, FakeRegistryApi::Effect::kFail, c.error});
    ::SetLastError(ERROR_SUCCESS);
    const AdditionalParameters ap =
        c.present ? AdditionalParameters(L"new") : AdditionalParameters();
    EXPECT_EQ(WriteAdditionalParameters(ap), c.result);
    EXPECT_EQ(registry.injected(), 1);
    if (!c.result) {
      EXPECT_EQ(::GetLastError(), static_cast<DWORD>(c.error));
    }
    EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
              std::optional<std::wstring>(L"kept"));
  }
}

}  // namespace
}  // namespace installer
