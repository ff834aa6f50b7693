#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_api.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;
using Call = FakeRegistryApi::Call;
using Effect = FakeRegistryApi::Effect;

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

// A value counts as overwritten only when the item kept the one it replaced.
TEST_F(RegistryWorkItemsTest, SetValueStatusSaysWhetherThePreviousWasKept) {
  kit::RegistryKey key = CreateKey(L"");
  struct Case {
    const char* name;
    bool rollback;
    bool callback;
    bool existing;
    SetRegValueWorkItem::SetRegValueStatus status;
  } cases[] = {
      {"kept for rollback", true, false, true,
       SetRegValueWorkItem::VALUE_OVERWRITTEN},
      {"not kept without rollback", false, false, true,
       SetRegValueWorkItem::VALUE_CREATED},
      {"kept for the callback", false, true, true,
       SetRegValueWorkItem::VALUE_OVERWRITTEN},
      {"absent", true, false, false, SetRegValueWorkItem::VALUE_CREATED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key.DeleteValue(L"v");
    if (c.existing) key.WriteValue(L"v", L"old");
    std::unique_ptr<SetRegValueWorkItem> item =
        c.callback ? WorkItem::CreateSetRegValueFromCallbackWorkItem(
                         HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"v",
                         [](const std::wstring&) { return L"new"; })
                   : WorkItem::CreateSetRegStringValueWorkItem(
                         HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"v",
                         L"new", true);
    item->set_rollback_enabled(c.rollback);
    ASSERT_TRUE(item->Do());
    EXPECT_EQ(item->status(), c.status);
    std::wstring written;
    EXPECT_EQ(key.ReadValue(L"v", &written), ERROR_SUCCESS);
    EXPECT_EQ(written, L"new");
  }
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

// The paths a failing registry reaches, one call failed at a time.
class RegistryWorkItemsFaultTest : public RegistryWorkItemsTest {
 protected:
  FakeRegistryApi fake_;
};

TEST_F(RegistryWorkItemsFaultTest, ValuesThatGrowWhileBeingSavedAreKeptWhole) {
  kit::RegistryKey key = CreateKey(L"Tree\\Sub");
  const std::vector<uint8_t> bytes(100, 0xAB);
  key.WriteValue(L"v", bytes, REG_BINARY);
  key.WriteValue(L"w", L"other");
  const std::string before = Dump();
  const std::wstring tree = Path(L"Tree");
  const std::wstring sub = Path(L"Tree\\Sub");
  std::unique_ptr<WorkItem> items[] = {
      WorkItem::CreateSetRegStringValueWorkItem(
          HKEY_LOCAL_MACHINE, sub, KEY_WOW64_64KEY, L"v", L"text", true),
      WorkItem::CreateDeleteRegValueWorkItem(HKEY_LOCAL_MACHINE, sub,
                                             KEY_WOW64_64KEY, L"v"),
      WorkItem::CreateDeleteRegKeyWorkItem(HKEY_LOCAL_MACHINE, tree,
                                           KEY_WOW64_64KEY),
  };
  for (auto& item : items) {
    {
      kit::ScopedRegistryApiOverride use_fake(&fake_);
      fake_.AddFault({.effect = Effect::kShortRead});
      ASSERT_TRUE(item->Do());
    }
    EXPECT_EQ(fake_.injected(), 1);
    fake_.ClearCalls();
    EXPECT_NE(Dump(), before);
    item->Rollback();
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(RegistryWorkItemsFaultTest, AValueThatCannotBeSavedIsLeftAsItWas) {
  CreateKey(L"").WriteValue(L"v", L"old");
  const std::string before = Dump();
  std::unique_ptr<WorkItem> items[] = {
      WorkItem::CreateSetRegStringValueWorkItem(
          HKEY_LOCAL_MACHINE, base_, KEY_WOW64_64KEY, L"v", L"new", true),
      WorkItem::CreateDeleteRegValueWorkItem(HKEY_LOCAL_MACHINE, base_,
                                             KEY_WOW64_64KEY, L"v"),
  };
  for (auto& item : items) {
    {
      kit::ScopedRegistryApiOverride use_fake(&fake_);
      // The item finds the value, but reading it to keep it fails.
      fake_.AddFault({.call = Call::kQueryValue, .nth = 2});
      EXPECT_FALSE(item->Do());
    }
    EXPECT_EQ(fake_.pending_faults(), 0u);
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(RegistryWorkItemsFaultTest, CreateKeyRollsBackOnlyTheKeysItMade) {
  CreateKey(L"One").WriteValue(L"kept", L"1");
  const std::string before = Dump();
  auto item = WorkItem::CreateCreateRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"One\\Two\\Three"), KEY_WOW64_64KEY);
  {
    kit::ScopedRegistryApiOverride use_fake(&fake_);
    // The keys are created from the top down, one call each: every key down
    // to One exists already, Two is made and Three fails.
    const std::wstring three = Path(L"One\\Two\\Three");
    const int depth =
        static_cast<int>(std::count(three.begin(), three.end(), L'\\')) + 1;
    fake_.AddFault({.call = Call::kCreateKey, .nth = depth});
    EXPECT_FALSE(item->Do());
  }
  EXPECT_TRUE(Exists(L"One\\Two"));
  item->Rollback();
  EXPECT_FALSE(Exists(L"One\\Two"));
  EXPECT_EQ(Dump(), before);
}

TEST_F(RegistryWorkItemsFaultTest, DeleteKeyOfAnUnreadableKeyDeletesNothing) {
  CreateKey(L"Tree\\Sub").WriteValue(L"v", L"x");
  const std::string before = Dump();
  for (Call unreadable : {Call::kOpenKey, Call::kQueryInfoKey, Call::kEnumKey,
                          Call::kEnumValue}) {
    SCOPED_TRACE(static_cast<int>(unreadable));
    auto item = WorkItem::CreateDeleteRegKeyWorkItem(
        HKEY_LOCAL_MACHINE, Path(L"Tree"), KEY_WOW64_64KEY);
    {
      kit::ScopedRegistryApiOverride use_fake(&fake_);
      fake_.AddFault({.call = unreadable});
      EXPECT_FALSE(item->Do());
    }
    EXPECT_EQ(Dump(), before);
    fake_.ClearCalls();
  }
  // Without rollback nothing is read: the tree just goes.
  auto item = WorkItem::CreateDeleteRegKeyWorkItem(
      HKEY_LOCAL_MACHINE, Path(L"Tree"), KEY_WOW64_64KEY);
  item->set_rollback_enabled(false);
  {
    kit::ScopedRegistryApiOverride use_fake(&fake_);
    ASSERT_TRUE(item->Do());
  }
  EXPECT_THAT(fake_.calls(),
              testing::Each(testing::AnyOf(Call::kOpenKey, Call::kDeleteTree,
                                           Call::kDeleteKeyByHandle)));
  EXPECT_FALSE(Exists(L"Tree"));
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

// What the items of MakeItems find in one view before they run.
void FillView(const std::wstring& base, REGSAM view) {
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, base + L"\\Existing",
                       KEY_ALL_ACCESS | view),
            ERROR_SUCCESS);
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
  for (const wchar_t* subkey : {L"Deep", L"Empty"}) {
    kit::RegistryKey tree;
    ASSERT_EQ(
        tree.Create(HKEY_LOCAL_MACHINE, base + L"\\Existing\\Tree\\" + subkey,
                    KEY_ALL_ACCESS | view),
        ERROR_SUCCESS);
    if (subkey == std::wstring(L"Deep")) tree.WriteValue(L"deep", L"1");
  }
}

TEST_F(RegistryWorkItemsTest, FailureAtAnyPointLeavesBothViewsAsTheyWere) {
  for (REGSAM view : kViews) FillView(base_, view);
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

// The same items, now failing inside themselves: each registry call they make
// fails in turn, and then each read of value data comes back short, as when
// the value grows meanwhile. A failed call fails the transaction, a short read
// is read again, and in every case the rollback leaves both views exactly as
// they were.
TEST_F(RegistryWorkItemsTest,
       FailureOfAnyRegistryCallLeavesBothViewsAsTheyWere) {
  for (REGSAM view : kViews) FillView(base_, view);
  const std::string before = Dump();

  for (Effect effect : {Effect::kFail, Effect::kShortRead}) {
    std::set<Call> faulted;
    for (int nth = 1;; ++nth) {
      auto list = WorkItem::CreateWorkItemList();
      for (REGSAM view : kViews) {
        for (auto& item : MakeItems(base_, view))
          list->AddWorkItem(std::move(item));
      }
      FakeRegistryApi fake;
      bool done = false;
      {
        kit::ScopedRegistryApiOverride use_fake(&fake);
        fake.AddFault({.nth = nth, .effect = effect});
        done = list->Do();
      }
      if (fake.injected() == 0) {
        // Past the last call: the transaction went through untouched.
        EXPECT_TRUE(done);
        list->Rollback();
        ASSERT_EQ(Dump(), before);
        break;
      }
      const Call call = fake.calls()[fake.faulted_calls()[0]];
      faulted.insert(call);
      EXPECT_EQ(done, effect == Effect::kShortRead)
          << "fault " << nth << " at a call of kind " << static_cast<int>(call);
      list->Rollback();
      ASSERT_EQ(Dump(), before)
          << "fault " << nth << " at a call of kind " << static_cast<int>(call);
    }
    if (effect == Effect::kFail) {
      // Every kind of call the items make was failed at least once.
      EXPECT_THAT(faulted,
                  testing::IsSupersetOf(
                      {Call::kCreateKey, Call::kOpenKey, Call::kQueryValue,
                       Call::kSetValue, Call::kDeleteValue, Call::kQueryInfoKey,
                       Call::kEnumValue, Call::kEnumKey, Call::kDeleteTree,
                       Call::kDeleteKeyByHandle}));
    } else {
      EXPECT_THAT(faulted, testing::UnorderedElementsAre(Call::kQueryValue,
                                                         Call::kEnumValue));
    }
  }
}

}  // namespace
}  // namespace installer
