#include "installer/setup/work_list/client_state_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/work_list/testing/fake_enterprise_device.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/version_number.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteString;
using test_support::FakeEnterpriseDevice;

constexpr wchar_t kEnrollmentKey[] = L"SOFTWARE\\nimbrook\\Enrollment";
constexpr wchar_t kCompanyPolicy[] =
    L"SOFTWARE\\Policies\\nimbrook\\CloudManagement";

class ClientStateItemsTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    RemoveManagementKeys();
  }
  void TearDown() override {
    RemoveManagementKeys();
    InstallListTestBase::TearDown();
  }
  static void RemoveManagementKeys() {
    DeleteTree(HKEY_LOCAL_MACHINE, kEnrollmentKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kCompanyPolicy);
  }

  static std::optional<std::wstring> UserState(const wchar_t* name) {
    return ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                      GetClientStateKeyPath(), name);
  }
  static void SetUserState(const wchar_t* name, const wchar_t* value) {
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                            GetClientStateKeyPath(), name, value));
  }
  static void SetDmToken(DWORD type, const std::vector<uint8_t>& bytes) {
    kit::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kEnrollmentKey,
                         KEY_SET_VALUE | KEY_WOW64_32KEY),
              ERROR_SUCCESS);
    ASSERT_EQ(key.WriteValue(L"dmtoken", bytes.data(),
                             static_cast<DWORD>(bytes.size()), type),
              ERROR_SUCCESS);
  }
  static std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  // The brand after the brand item of a user-level install ran.
  std::optional<std::wstring> BrandAfterInstall(size_t* items = nullptr) {
    InitializeState({});
    auto list = WorkItem::CreateWorkItemList();
    AddUpdateBrandCodeWorkItem(state_, list.get());
    if (items) *items = list->Describe().children.size();
    EXPECT_TRUE(list->Do());
    return UserState(L"brand");
  }
};

TEST_F(ClientStateItemsTest, TheDowngradeVersionFollowsTheFirstDowngrade) {
  struct {
    const char* current;
    const char* new_version;
    const wchar_t* recorded;  // Null: none.
    const wchar_t* expected;  // Null: deleted.
  } const kCases[] = {
      {"2.0", "1.0", nullptr, L"2.0"},
      {"1.5", "1.2", L"2.0", L"2.0"},
      {"1.2", "1.8", L"2.0", L"2.0"},
      {"1.8", "2.0", L"2.0", nullptr},
      {"", "1.0", L"2.0", nullptr},
      {"", "1.0", nullptr, nullptr},
      // A recorded text that is no version counts as none.
      {"1.0", "2.0", L"not-a-version", nullptr},
      {"2.0", "1.0", L"not-a-version", L"2.0"},
  };
  for (const auto& c : kCases) {
    RemoveProductKeys();
    if (c.recorded) SetUserState(L"DowngradeVersion", c.recorded);
    auto list = WorkItem::CreateWorkItemList();
    // The uninstall entry's items make the key earlier in the install list.
    list->AddCreateRegKeyWorkItem(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                                  KEY_WOW64_32KEY);
    AddUpdateDowngradeVersionItem(
        HKEY_CURRENT_USER, kit::VersionNumber(c.current),
        kit::VersionNumber(c.new_version), list.get());
    ASSERT_TRUE(list->Do()) << c.current << " -> " << c.new_version;
    const std::optional<std::wstring> after = UserState(L"DowngradeVersion");
    if (c.expected) {
      EXPECT_EQ(after, c.expected) << c.current << " -> " << c.new_version;
    } else {
      EXPECT_FALSE(after) << c.current << " -> " << c.new_version;
    }
  }
}

TEST_F(ClientStateItemsTest, ABrandThatNoTableKnowsAddsNoItem) {
  SetUserState(L"brand", L"ZZZZ");
  FakeEnterpriseDevice device(true, true);
  size_t items = 0;
  EXPECT_EQ(BrandAfterInstall(&items), L"ZZZZ");
  EXPECT_EQ(items, 0u);
}

TEST_F(ClientStateItemsTest, NoRecordedBrandAddsNoItem) {
  FakeEnterpriseDevice device(true, false);
  size_t items = 0;
  EXPECT_FALSE(BrandAfterInstall(&items));
  EXPECT_EQ(items, 0u);
}

TEST_F(ClientStateItemsTest, JoiningAndLeavingADomainTurnsTheBrandBothWays) {
  SetUserState(L"brand", L"NBKA");
  {
    FakeEnterpriseDevice joined(true, false);
    EXPECT_EQ(BrandAfterInstall(), L"NBKE");
  }
  FakeEnterpriseDevice left(false, false);
  EXPECT_EQ(BrandAfterInstall(), L"NBKA");
}

TEST_F(ClientStateItemsTest, CloudManagementComesFromAUsableTokenOrEnrollment) {
  FakeEnterpriseDevice unmanaged(false, false);
  SetUserState(L"brand", L"NBAQ");
  EXPECT_FALSE(IsCloudManaged());
  EXPECT_EQ(BrandAfterInstall(), L"NBAQ");

  // Revoked, empty or not binary: no token.
  SetDmToken(REG_BINARY, Bytes(" \r\nINVALID_DM_TOKEN\n "));
  EXPECT_FALSE(IsCloudManaged());
  SetDmToken(REG_BINARY, {});
  EXPECT_FALSE(IsCloudManaged());
  SetDmToken(REG_SZ, Bytes(std::string("t\0k\0\0\0", 6)));
  EXPECT_FALSE(IsCloudManaged());

  // A token larger than the first read is read whole.
  SetDmToken(REG_BINARY, std::vector<uint8_t>(2000, 'x'));
  EXPECT_TRUE(IsCloudManaged());
  EXPECT_EQ(BrandAfterInstall(), L"NMAQ");

  RemoveManagementKeys();
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kCompanyPolicy,
                          L"EnrollmentToken", L"enrollment"));
  EXPECT_TRUE(IsCloudManaged());
  RemoveManagementKeys();
  EXPECT_EQ(BrandAfterInstall(), L"NBAQ");
}

TEST_F(ClientStateItemsTest, TheEnterpriseBrandFeedsTheCloudTransform) {
  // Enterprise codes are not cloud prefixes: the enterprise result stands.
  SetUserState(L"brand", L"NBKB");
  FakeEnterpriseDevice joined(true, false);
  SetDmToken(REG_BINARY, Bytes("token"));
  EXPECT_EQ(BrandAfterInstall(), L"NBKF");
}

}  // namespace
}  // namespace installer
