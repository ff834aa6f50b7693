#include "installer/setup/update_items/wer_helper_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "installer/setup/update_items/helper_paths.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// The helper key is a fixed name, so each test keeps to the values of an
// install directory of its own.
class WerHelperItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = L"C:\\KestravTest\\" + TestName() + L"\\Application";
    other_ = L"C:\\KestravTest\\" + TestName() + L"\\Other";
  }
  void TearDown() override {
    kit::RegistryKey key(HKEY_CURRENT_USER, GetWerHelperRegistryPath(),
                         KEY_ALL_ACCESS);
    std::vector<std::wstring> names;
    if (!key.Valid() || key.GetValueNames(&names) != ERROR_SUCCESS) return;
    for (const std::wstring& name : names) {
      if (IsMine(name)) key.DeleteValue(name);
    }
  }

  static std::wstring TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::wstring(info->name(), info->name() + strlen(info->name()));
  }
  static bool IsMine(const std::wstring& name) {
    return kit::ToLowerASCII(name).find(kit::ToLowerASCII(TestName())) !=
           std::wstring::npos;
  }
  static void Register(const std::wstring& name) {
    kit::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, GetWerHelperRegistryPath(),
                         KEY_SET_VALUE),
              ERROR_SUCCESS);
    ASSERT_EQ(key.WriteDwordValue(name, 0), ERROR_SUCCESS);
  }
  // The values of this test, in the key's order.
  std::vector<std::wstring> Registered() const {
    kit::RegistryKey key(HKEY_CURRENT_USER, GetWerHelperRegistryPath(),
                         KEY_QUERY_VALUE);
    std::vector<std::wstring> names;
    std::vector<std::wstring> mine;
    if (key.Valid()) key.GetValueNames(&names);
    for (const std::wstring& name : names) {
      if (IsMine(name)) mine.push_back(name);
    }
    std::sort(mine.begin(), mine.end());
    return mine;
  }

  std::wstring target_;
  std::wstring other_;
};

TEST_F(WerHelperItemsTest, OnlyTheDllsOfThisInstallsVersionsGo) {
  std::wstring upper = target_;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  const std::vector<std::wstring> stay = {
      target_ + L"\\tresk_wer.dll",
      target_ + L"\\notaversion\\tresk_wer.dll",
      target_ + L"\\1.2.3.4\\other.dll",
      target_ + L"\\01.2.3.4\\tresk_wer.dll",
      target_ + L"Two\\1.2.3.4\\tresk_wer.dll",
      other_ + L"\\1.2.3.4\\tresk_wer.dll",
  };
  for (const std::wstring& name : stay) Register(name);
  Register(target_ + L"\\1.2.3.4\\tresk_wer.dll");
  Register(upper + L"\\1.2.3.5\\TRESK_WER.DLL");

  auto list = WorkItem::CreateWorkItemList();
  AddOldWerHelperRegistrationCleanupItems(HKEY_CURRENT_USER,
                                          kit::PathName(target_), list.get());
  ASSERT_EQ(list->Describe().children.size(), 2u);
  for (const WorkItemListing& item : list->Describe().children) {
    EXPECT_TRUE(item.best_effort);
  }
  ASSERT_TRUE(list->Do());
  std::vector<std::wstring> expected = stay;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Registered(), expected);

  list->Rollback();
  EXPECT_EQ(Registered().size(), stay.size() + 2);
}

TEST_F(WerHelperItemsTest, AfterAnUpdateOnlyTheNewDllIsRegistered) {
  // A target given with its trailing separator matches the same values.
  const kit::PathName target(target_ + L"\\");
  Register(target_ + L"\\1.0.0.0\\tresk_wer.dll");
  const kit::PathName new_dll =
      GetWerHelperPath(kit::PathName(target_), kit::VersionNumber("2.0.0.0"));

  auto list = WorkItem::CreateWorkItemList();
  AddOldWerHelperRegistrationCleanupItems(HKEY_CURRENT_USER, target,
                                          list.get());
  AddWerHelperRegistration(HKEY_CURRENT_USER, new_dll, list.get());
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(Registered(), std::vector<std::wstring>{new_dll.value()});
  kit::RegistryKey key(HKEY_CURRENT_USER, GetWerHelperRegistryPath(),
                       KEY_QUERY_VALUE);
  DWORD value = 1;
  EXPECT_EQ(key.ReadDwordValue(new_dll.value(), &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
}

}  // namespace
}  // namespace installer
