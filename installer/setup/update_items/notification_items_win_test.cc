#include "installer/setup/update_items/notification_items_win.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>
#include <thread>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/testing/named_test_lock_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteString;

constexpr wchar_t kHelper[] =
    L"C:\\Program Files\\Kestrav Nightly\\Application\\2.0\\"
    L"notification_helper.exe";

std::wstring ReadString(REGSAM view, const std::wstring& key,
                        const wchar_t* name) {
  kit::RegistryKey open(HKEY_CURRENT_USER, key, KEY_QUERY_VALUE | view);
  std::wstring value;
  if (open.ReadValue(name, &value) != ERROR_SUCCESS) return L"(absent)";
  return value;
}

// The tests share the nightly mode's activator key, which no other test
// program writes.
class NotificationItemsTest : public ::testing::Test {
 protected:
  const kit::test_support::NamedTestLock lock_{
      L"Local\\KestravTestToastActivatorKeysLock"};
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kNightlyIndex,
                                                   L"nightly");
    DeleteTree(HKEY_CURRENT_USER, GetClsidRegistryPath());
  }
  void TearDown() override {
    DeleteTree(HKEY_CURRENT_USER, GetClsidRegistryPath());
    install_modes::SetInstallDetails(nullptr);
  }

  // The probe asks COM, as setup's own thread does once COM is up.
  kit::ComInitScope com_{kit::ComInitScope::Apartment::kSingleThreaded};
};

TEST_F(NotificationItemsTest, OldRegistrationsGoFromBothViews) {
  const std::wstring key = GetClsidRegistryPath();
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, view, key + L"\\LocalServer32",
                            L"", L"C:\\old\\notification_helper.exe"));
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, view, key, L"Stale", L"1"));
  }
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);

  auto list = WorkItem::CreateWorkItemList();
  AddNativeNotificationWorkItems(HKEY_CURRENT_USER, kit::PathName(kHelper),
                                 list.get());
  const auto items = list->Describe().children;
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[2].kind, "CallbackWorkItem");
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].best_effort, i == 2) << i;
  }
  ASSERT_TRUE(list->Do());

  EXPECT_EQ(ReadString(KEY_WOW64_32KEY, key, L"Stale"), L"(absent)");
  EXPECT_EQ(ReadString(KEY_WOW64_64KEY, key, L"Stale"), L"(absent)");
  const std::wstring server = key + L"\\LocalServer32";
  EXPECT_EQ(ReadString(0, server, L""), L"\"" + std::wstring(kHelper) + L"\"");
  EXPECT_EQ(ReadString(0, server, L"ServerExecutable"), kHelper);
  // The class had no server left when COM was asked.
  EXPECT_EQ(log.text().find("Unexpected result"), std::string::npos)
      << log.text();

  list->Rollback();
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    EXPECT_EQ(ReadString(view, key, L"Stale"), L"1");
    EXPECT_EQ(ReadString(view, server, L""),
              L"C:\\old\\notification_helper.exe");
  }
}

TEST_F(NotificationItemsTest, AnUnregisteredClassIsWhatTheProbeExpects) {
  GUID unregistered = {};
  ASSERT_EQ(::CoCreateGuid(&unregistered), S_OK);
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
  EXPECT_TRUE(ProbeNotificationActivator(unregistered));
  EXPECT_TRUE(log.text().empty()) << log.text();
}

TEST_F(NotificationItemsTest, AnyOtherAnswerIsLoggedInHexadecimal) {
  GUID unregistered = {};
  ASSERT_EQ(::CoCreateGuid(&unregistered), S_OK);
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
  // A thread without COM is refused before the class is looked up.
  bool result = true;
  std::thread([&] {
    result = ProbeNotificationActivator(unregistered);
  }).join();
  EXPECT_FALSE(result);
  EXPECT_NE(log.text().find("Unexpected result creating "
                            "NotificationActivator; hr=0x800401f0"),
            std::string::npos)
      << log.text();
}

}  // namespace
}  // namespace installer
