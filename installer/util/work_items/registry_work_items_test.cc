#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/util/testing/registry_test_util.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item.h"
#include "installer/util/work_items/delete_reg_key_work_item.h"
#include "installer/util/work_items/delete_reg_value_work_item.h"
#include "installer/util/work_items/registry_util.h"
#include "installer/util/work_items/set_reg_value_work_item.h"
#include "installer/util/work_items/work_item_list.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

class RegistryWorkItemsTest : public ::testing::Test {
 protected:
  kit::RegistryKey CreateKey(const std::wstring& relative,
                             REGSAM view = KEY_WOW64_64KEY) {
    kit::RegistryKey key;
    EXPECT_EQ(
        key.Create(HKEY_LOCAL_MACHINE, Path(relative), KEY_ALL_ACCESS | view),
        ERROR_SUCCESS);
    return key;
  }
  bool Exists(const std::wstring& relative, REGSAM view = KEY_WOW64_64KEY) {
    return kit::RegistryKey(HKEY_LOCAL_MACHINE, Path(relative), KEY_READ | view)
        .Valid();
  }
  std::wstring Path(const std::wstring& relative) {
    return relative.empty() ? base_ : base_ + L"\\" + relative;
  }
  std::string Dump() {
    std::string text;
    for (REGSAM view : kViews) {
      text += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, base_, view) +
              "--\n";
    }
    return text;
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{L"RegistryItems"};
  const std::wstring base_ = test_key_.path();
};

TEST_F(RegistryWorkItemsTest, CreateKeyMakesMissingAncestorsAndRollsThemBack) {
  CreateKey(L"One");
  auto item = WorkItem::CreateCreateRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"One\\Two\\Three"), KEY_WOW64_64KEY);
  ASSERT_TRUE(item->Do());
  EXPECT_TRUE(Exists(L"One\\Two\\Three"));
  item->Rollback();
  EXPECT_FALSE(Exists(L"One\\Two"));
  EXPECT_TRUE(Exists(L"One"));
}

TEST_F(RegistryWorkItemsTest, CreateKeyRollbackLeavesKeysThatGainedData) {
  CreateKey(L"One");
  for (bool value_on_two : {true, false}) {
    auto item = WorkItem::CreateCreateRegKeyWorkItem(
        HKEY_LOCAL_MACHINE, Path(L"One\\Two\\Three"), KEY_WOW64_64KEY);
    ASSERT_TRUE(item->Do());
    if (value_on_two) {
      CreateKey(L"One\\Two").WriteValue(L"gained", L"1");
    } else {
      CreateKey(L"One\\Two\\Three\\Four");
    }
    item->Rollback();
    EXPECT_TRUE(Exists(L"One\\Two"));
    EXPECT_EQ(Exists(L"One\\Two\\Three"), !value_on_two);
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, Path(L"One\\Two"), KEY_WOW64_64KEY);
  }
}

TEST_F(RegistryWorkItemsTest, CreatingAnExistingKeyRollsBackNothing) {
  CreateKey(L"Existing");
  auto item = WorkItem::CreateCreateRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"Existing"), KEY_WOW64_64KEY);
  ASSERT_TRUE(item->Do());
  item->Rollback();
  EXPECT_TRUE(Exists(L"Existing"));
}

TEST_F(RegistryWorkItemsTest, SetValueWithoutOverwriteKeepsTheExistingValue) {
  kit::RegistryKey key = CreateKey(L"");
  key.WriteDwordValue(L"v", 1);
  auto item = WorkItem::CreateSetRegStringValueWorkItem(
      HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"v", L"text", false);
  ASSERT_TRUE(item->Do());
  EXPECT_EQ(item->status(), SetRegValueWorkItem::VALUE_UNCHANGED);
  item->Rollback();
  DWORD value = 0;
  EXPECT_EQ(key.ReadDwordValue(L"v", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
}

TEST_F(RegistryWorkItemsTest, SetValueNeedsAnExistingKey) {
  auto item = WorkItem::CreateSetRegDwordValueWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"Missing"), KEY_WOW64_64KEY, L"v", 1, true);
  EXPECT_FALSE(item->Do());
  EXPECT_FALSE(Exists(L"Missing"));
}

TEST_F(RegistryWorkItemsTest, SetValueRestoresTypeAndBytesIncludingRegNone) {
  kit::RegistryKey key = CreateKey(L"");
  const std::wstring expand = L"%WINDIR%\\app";
  key.WriteValue(L"expand", expand.c_str(),
                 static_cast<DWORD>((expand.size() + 1) * 2), REG_EXPAND_SZ);
  const uint8_t none[] = {9, 8, 7};
  key.WriteValue(L"none", none, sizeof(none), REG_NONE);
  key.WriteValue(L"empty_none", nullptr, 0, REG_NONE);
  const std::string before = Dump();

  auto list = WorkItem::CreateWorkItemList();
  list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY,
                                     L"expand", L"plain", true);
  SetRegValueWorkItem* none_item = list->AddSetRegDwordValueWorkItem(
      HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"none", 5, true);
  SetRegValueWorkItem* empty_item = list->AddSetRegQwordValueWorkItem(
      HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"empty_none", 6, true);
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(none_item->status(), SetRegValueWorkItem::VALUE_OVERWRITTEN);
  EXPECT_EQ(empty_item->status(), SetRegValueWorkItem::VALUE_OVERWRITTEN);
  EXPECT_NE(Dump(), before);
  list->Rollback();
  EXPECT_EQ(Dump(), before);
}

TEST_F(RegistryWorkItemsTest, CallbackSeesOnlyExistingStringText) {
  kit::RegistryKey key = CreateKey(L"");
  key.WriteValue(L"sz", L"old");
  key.WriteDwordValue(L"dw", 3);
  const std::wstring expand = L"%TEMP%";
  key.WriteValue(L"expand", expand.c_str(),
                 static_cast<DWORD>((expand.size() + 1) * 2), REG_EXPAND_SZ);
  struct Case {
    const wchar_t* name;
    std::wstring expected_existing;
  };
  const Case cases[] = {
      {L"sz", L"old"}, {L"dw", L""}, {L"expand", L""}, {L"missing", L""}};
  for (const Case& c : cases) {
    std::wstring seen = L"unset";
    auto item = WorkItem::CreateSetRegValueFromCallbackWorkItem(
        HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, c.name,
        [&seen](const std::wstring& existing) {
          seen = existing;
          return existing + L"+new";
        });
    ASSERT_TRUE(item->Do());
    EXPECT_EQ(seen, c.expected_existing) << c.name;
    std::wstring written;
    EXPECT_EQ(key.ReadValue(c.name, &written), ERROR_SUCCESS);
    EXPECT_EQ(written, c.expected_existing + L"+new");
  }
}

TEST_F(RegistryWorkItemsTest, DeleteValueOfMissingKeyOrValueSucceeds) {
  CreateKey(L"");
  for (const wchar_t* key : {L"Missing", L""}) {
    auto item = WorkItem::CreateDeleteRegValueWorkItem(
        HKEY_LOCAL_MACHINE, Path(key), KEY_WOW64_64KEY, L"nothing");
    ASSERT_TRUE(item->Do());
    EXPECT_EQ(item->status(), DeleteRegValueWorkItem::VALUE_NOT_FOUND);
    item->Rollback();
    EXPECT_EQ(item->status(), DeleteRegValueWorkItem::NOTHING_TO_ROLL_BACK);
  }
  EXPECT_FALSE(Exists(L"Missing"));
}

TEST_F(RegistryWorkItemsTest, DeleteKeyWithoutRollbackDeletesWithoutBackup) {
  CreateKey(L"Tree\\Sub").WriteValue(L"v", L"x");
  auto item = WorkItem::CreateDeleteRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"Tree"), KEY_WOW64_64KEY);
  item->set_rollback_enabled(false);
  ASSERT_TRUE(item->Do());
  EXPECT_FALSE(Exists(L"Tree"));
  item->Rollback();
  EXPECT_FALSE(Exists(L"Tree"));
}

TEST_F(RegistryWorkItemsTest, DeleteKeyRollbackRemovesAKeyThatWasNotThere) {
  auto item = WorkItem::CreateDeleteRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"Later"), KEY_WOW64_64KEY);
  ASSERT_TRUE(item->Do());
  CreateKey(L"Later\\Child").WriteValue(L"v", L"x");
  item->Rollback();
  EXPECT_FALSE(Exists(L"Later"));
}

TEST_F(RegistryWorkItemsTest, DeleteKeyWithAnEmptyPathFails) {
  auto item = WorkItem::CreateDeleteRegKeyWorkItem(HKEY_CURRENT_USER, L"",
                                                   KEY_WOW64_64KEY);
  EXPECT_FALSE(item->Do());
  EXPECT_TRUE(
      kit::RegistryKey(HKEY_CURRENT_USER, L"Software", KEY_READ).Valid());
}

// The items of a transaction over one view, made fresh for every run.
std::vector<std::unique_ptr<WorkItem>> MakeItems(const std::wstring& base,
                                                 REGSAM view) {
  const HKEY root = HKEY_LOCAL_MACHINE;
  const std::wstring existing = base + L"\\Existing";
  const std::wstring sub = existing + L"\\New\\Sub";
  const std::wstring again = existing + L"\\Tree\\Again";
  std::vector<std::unique_ptr<WorkItem>> items;
  items.push_back(WorkItem::CreateCreateRegKeyWorkItem(root, sub, view));
  // A created key gains a value and a subkey.
  items.push_back(WorkItem::CreateSetRegStringValueWorkItem(
      root, sub, view, L"gained", L"x", true));
  items.push_back(
      WorkItem::CreateCreateRegKeyWorkItem(root, sub + L"\\Below", view));
  items.push_back(WorkItem::CreateSetRegStringValueWorkItem(
      root, existing, view, L"sz", L"new", true));
  items.push_back(WorkItem::CreateSetRegStringValueWorkItem(
      root, existing, view, L"expand", L"flat", true));
  items.push_back(WorkItem::CreateSetRegDwordValueWorkItem(root, existing, view,
                                                           L"dword", 9, true));
  items.push_back(WorkItem::CreateSetRegQwordValueWorkItem(root, existing, view,
                                                           L"none", 9, true));
  items.push_back(WorkItem::CreateSetRegQwordValueWorkItem(root, existing, view,
                                                           L"qword", 9, true));
  items.push_back(WorkItem::CreateSetRegValueFromCallbackWorkItem(
      root, existing, view, L"multi",
      [](const std::wstring& old) { return old + L"!"; }));
  items.push_back(WorkItem::CreateSetRegStringValueWorkItem(
      root, existing, view, L"", L"replaced", true));
  items.push_back(WorkItem::CreateSetRegDwordValueWorkItem(
      root, existing, view, L"brand_new", 1, true));
  items.push_back(
      WorkItem::CreateDeleteRegValueWorkItem(root, existing, view, L"binary"));
  items.push_back(WorkItem::CreateDeleteRegValueWorkItem(root, existing, view,
                                                         L"empty_binary"));
  items.push_back(
      WorkItem::CreateDeleteRegKeyWorkItem(root, existing + L"\\Tree", view));
  items.push_back(WorkItem::CreateCreateRegKeyWorkItem(root, again, view));
  items.push_back(WorkItem::CreateSetRegStringValueWorkItem(root, again, view,
                                                            L"v", L"w", true));
  return items;
}

TEST_F(RegistryWorkItemsTest, FailureAtAnyPointLeavesBothViewsAsTheyWere) {
  for (REGSAM view : kViews) {
    kit::RegistryKey key = CreateKey(L"Existing", view);
    key.WriteValue(L"", view == KEY_WOW64_32KEY ? L"default 32" : L"64");
    key.WriteValue(L"sz", L"old");
    const std::wstring expand = L"%SystemRoot%\\x";
    key.WriteValue(L"expand", expand.c_str(),
                   static_cast<DWORD>((expand.size() + 1) * 2), REG_EXPAND_SZ);
    key.WriteDwordValue(L"dword", 0x01020304);
    key.WriteQwordValue(L"qword", 0x0102030405060708ull);
    const uint8_t bytes[] = {0, 1, 2, 0xFF};
    key.WriteValue(L"binary", bytes, sizeof(bytes), REG_BINARY);
    key.WriteValue(L"empty_binary", nullptr, 0, REG_BINARY);
    key.WriteValue(L"none", bytes, sizeof(bytes), REG_NONE);
    key.WriteMultiStringValue(L"multi", {L"a", L"b"});
    CreateKey(L"Existing\\Tree\\Deep", view).WriteValue(L"deep", L"1");
    CreateKey(L"Existing\\Tree\\Empty", view);
  }
  const std::string before = Dump();

  size_t total = 0;
  for (size_t fail_at = 0;; ++fail_at) {
    auto list = WorkItem::CreateWorkItemList();
    size_t position = 0;
    bool failing_added = false;
    auto add_failing = [&] {
      list->AddCallbackWorkItem([](const CallbackWorkItem&) { return false; },
                                [](const CallbackWorkItem&) {});
      failing_added = true;
    };
    for (REGSAM view : kViews) {
      for (auto& item : MakeItems(base_, view)) {
        if (position++ == fail_at) add_failing();
        list->AddWorkItem(std::move(item));
      }
    }
    total = position;
    if (fail_at == total) add_failing();
    ASSERT_TRUE(failing_added);

    EXPECT_FALSE(list->Do()) << "failing at " << fail_at;
    if (fail_at > 0) {
      EXPECT_NE(Dump(), before) << "failing at " << fail_at;
    }
    list->Rollback();
    ASSERT_EQ(Dump(), before) << "failing at " << fail_at;
    if (fail_at == total) break;
  }
  EXPECT_EQ(total, 32u);
}

}  // namespace
}  // namespace installer
