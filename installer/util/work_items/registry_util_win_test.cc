#include "installer/util/work_items/registry_util_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using ::testing::HasSubstr;

class RegistryUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(key_.Create(HKEY_CURRENT_USER, base_, KEY_ALL_ACCESS),
              ERROR_SUCCESS);
  }
  bool Exists(const std::wstring& path) {
    return kit::RegistryKey(HKEY_CURRENT_USER, path, KEY_READ).Valid();
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{L"RegistryUtil"};
  const std::wstring base_ = test_key_.path();
  kit::RegistryKey key_;
  kit::test_support::ScopedLogCapture errors_{kit::LOG_WARNING};
};

TEST_F(RegistryUtilTest, DeleteKeyRemovesTheTreeAndAcceptsAMissingKey) {
  kit::RegistryKey sub;
  ASSERT_EQ(sub.Create(key_.Handle(), L"Tree\\Below", KEY_WRITE),
            ERROR_SUCCESS);
  sub.WriteValue(L"v", L"x");
  sub.Close();
  EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, base_ + L"\\Tree", 0));
  EXPECT_FALSE(Exists(base_ + L"\\Tree"));
  EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, base_ + L"\\Tree", 0));
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(RegistryUtilTest, DeleteKeyRefusesToNameTheRoot) {
  for (const wchar_t* path : {L"", L"\\", L"\\\\"}) {
    errors_.Clear();
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, path, 0));
    ASSERT_EQ(errors_.lines().size(), 1u);
    EXPECT_THAT(errors_.last_line(),
                HasSubstr("Refusing to delete a registry root"));
    EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, path, base_, 0, L"v",
                                  ValueEqualsMatcher(L"")),
              NOT_FOUND);
  }
  key_.WriteValue(L"v", L"match");
  EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, L"", base_, 0, L"v",
                                ValueEqualsMatcher(L"match")),
            DELETE_FAILED);
  EXPECT_TRUE(Exists(base_));
  EXPECT_TRUE(Exists(L"Software"));
}

TEST_F(RegistryUtilTest, DeleteValueAcceptsMissingKeysAndValues) {
  key_.WriteValue(L"v", L"x");
  EXPECT_TRUE(DeleteRegistryValue(HKEY_CURRENT_USER, base_, 0, L"v"));
  EXPECT_FALSE(key_.HasValue(L"v"));
  EXPECT_TRUE(DeleteRegistryValue(HKEY_CURRENT_USER, base_, 0, L"v"));
  EXPECT_TRUE(
      DeleteRegistryValue(HKEY_CURRENT_USER, base_ + L"\\Missing", 0, L"v"));
  EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(RegistryUtilTest, ConditionalKeyDeleteTestsAnotherKeysValue) {
  kit::RegistryKey victim;
  ASSERT_EQ(victim.Create(key_.Handle(), L"Victim", KEY_WRITE), ERROR_SUCCESS);
  victim.Close();
  const std::wstring victim_path = base_ + L"\\Victim";
  EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, victim_path, base_, 0,
                                L"owner", ValueEqualsMatcher(L"me")),
            NOT_FOUND);
  key_.WriteValue(L"owner", L"ME");
  EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, victim_path, base_, 0,
                                L"owner", ValueEqualsMatcher(L"me")),
            NOT_FOUND);
  EXPECT_TRUE(Exists(victim_path));
  key_.WriteValue(L"owner", L"me");
  EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, victim_path, base_, 0,
                                L"owner", ValueEqualsMatcher(L"me")),
            DELETED);
  EXPECT_FALSE(Exists(victim_path));
  // The tested key may be the deleted key itself.
  EXPECT_EQ(DeleteRegistryKeyIf(HKEY_CURRENT_USER, base_, base_, 0, L"owner",
                                ValueEqualsMatcher(L"me")),
            DELETED);
  EXPECT_FALSE(Exists(base_));
}

TEST_F(RegistryUtilTest, ConditionalValueDeleteHandlesTheDefaultValue) {
  key_.WriteValue(L"", L"default");
  key_.WriteDwordValue(L"number", 1);
  EXPECT_EQ(DeleteRegistryValueIf(HKEY_CURRENT_USER, base_, 0, L"number",
                                  ValueEqualsMatcher(L"1")),
            NOT_FOUND);
  EXPECT_EQ(DeleteRegistryValueIf(HKEY_CURRENT_USER, base_, 0, nullptr,
                                  ValueEqualsMatcher(L"other")),
            NOT_FOUND);
  EXPECT_EQ(DeleteRegistryValueIf(HKEY_CURRENT_USER, base_, 0, nullptr,
                                  ValueEqualsMatcher(L"default")),
            DELETED);
  EXPECT_FALSE(key_.HasValue(L""));
  EXPECT_EQ(DeleteRegistryValueIf(HKEY_CURRENT_USER, base_, 0, L"missing",
                                  ValueEqualsMatcher(L"")),
            NOT_FOUND);
}

}  // namespace
}  // namespace installer
