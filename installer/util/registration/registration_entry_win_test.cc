#include "installer/util/registration/registration_entry_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace installer {
namespace {

using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;
using test_support::DumpRegistryTree;

class RegistrationEntryWinTest : public testing::Test {
 protected:
  std::wstring Key(const wchar_t* below) const {
    return key_.path() + L"\\" + below;
  }

  // Two string values, a number and a value to delete, over a key that
  // already holds data to overwrite.
  RegistrationEntryList SampleList() const {
    RegistrationEntryList list;
    list.push_back(std::make_unique<RegistrationEntry>(Key(L"a"), L"A"));
    list.push_back(
        std::make_unique<RegistrationEntry>(Key(L"a\\b"), L"n", L"B"));
    list.push_back(std::make_unique<RegistrationEntry>(Key(L"a\\b"), L"d", 7u));
    list.push_back(
        std::make_unique<RegistrationEntry>(Key(L"old"), L"gone", L""));
    list.back()->MarkForRemoval(EntryRemoval::Value);
    return list;
  }

  void WriteExisting() const {
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"a"), L"", L"before"));
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"old"), L"gone", L"x"));
  }

  kit::test_support::ScopedLogCapture log_;
  kit::test_support::ScopedTestRegistryKey key_{L"installer_util"};
};

TEST_F(RegistrationEntryWinTest, FailingEntryLeavesRegistryAsItWas) {
  WriteExisting();
  const std::string before =
      DumpRegistryTree(HKEY_CURRENT_USER, key_.path(), 0);
  const size_t count = SampleList().size();
  for (size_t n = 0; n <= count; ++n) {
    RegistrationEntryList list = SampleList();
    // The delete-key item refuses an empty key path.
    auto failing = std::make_unique<RegistrationEntry>(L"", L"");
    failing->MarkForRemoval(EntryRemoval::Key);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(n),
                std::move(failing));
    EXPECT_FALSE(AddRegistryEntries(HKEY_CURRENT_USER, list, false)) << n;
    EXPECT_EQ(DumpRegistryTree(HKEY_CURRENT_USER, key_.path(), 0), before) << n;
  }
}

TEST_F(RegistrationEntryWinTest, BestEffortWritesTheOthers) {
  WriteExisting();
  RegistrationEntryList list = SampleList();
  auto failing = std::make_unique<RegistrationEntry>(L"", L"");
  failing->MarkForRemoval(EntryRemoval::Key);
  list.insert(list.begin() + 1, std::move(failing));
  EXPECT_TRUE(AddRegistryEntries(HKEY_CURRENT_USER, list, true));
  EXPECT_TRUE(EntriesMatchRegistry(SampleList(), kLookInCurrentUser));
}

TEST_F(RegistrationEntryWinTest, WrittenListMatches) {
  WriteExisting();
  EXPECT_FALSE(EntriesMatchRegistry(SampleList(), kLookInCurrentUser));
  EXPECT_TRUE(AddRegistryEntries(HKEY_CURRENT_USER, SampleList(), false));
  EXPECT_TRUE(EntriesMatchRegistry(SampleList(), kLookInCurrentUser));
  EXPECT_TRUE(EntriesMatchRegistry(RegistrationEntryList(), 3));
  EXPECT_TRUE(
      AddRegistryEntries(HKEY_CURRENT_USER, RegistrationEntryList(), false));

  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"a\\b"), L"n", L"C"));
  EXPECT_FALSE(EntriesMatchRegistry(SampleList(), kLookInCurrentUser));
}

TEST_F(RegistrationEntryWinTest, StatusComparesStrings) {
  struct Case {
    const wchar_t* stored;
    EntryStatus status;
  };
  const Case cases[] = {
      {L"Data", EntryStatus::SameValue},
      {L"dATA", EntryStatus::SameValue},
      {L"Data ", EntryStatus::DifferentValue},
      {L"Other", EntryStatus::DifferentValue},
      {nullptr, EntryStatus::DoesNotExist},
  };
  const RegistrationEntry entry(Key(L"s"), L"v", L"Data");
  for (const Case& c : cases) {
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER, Key(L"s"));
    if (c.stored) {
      ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"s"), L"v", c.stored));
    }
    EXPECT_EQ(EntryStatusUnderRoot(entry, HKEY_CURRENT_USER), c.status)
        << (c.stored ? c.stored : L"(none)");
  }
}

TEST_F(RegistrationEntryWinTest, NumberStoredAsStringCountsAsMissing) {
  const RegistrationEntry entry(Key(L"i"), L"IconsVisible", 1u);
  ASSERT_TRUE(
      WriteString(HKEY_CURRENT_USER, 0, Key(L"i"), L"IconsVisible", L"1"));
  EXPECT_EQ(EntryStatusUnderRoot(entry, HKEY_CURRENT_USER),
            EntryStatus::DoesNotExist);
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, Key(L"i"), L"IconsVisible", 2));
  EXPECT_EQ(EntryStatusUnderRoot(entry, HKEY_CURRENT_USER),
            EntryStatus::DifferentValue);
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, Key(L"i"), L"IconsVisible", 1));
  EXPECT_EQ(EntryStatusUnderRoot(entry, HKEY_CURRENT_USER),
            EntryStatus::SameValue);
}

TEST_F(RegistrationEntryWinTest, CurrentUserDecidesWhenItHoldsAnything) {
  const RegistrationEntry entry(Key(L"p"), L"v", L"right");
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, Key(L"p"), L"v", L"right"));
  EXPECT_TRUE(
      EntryExistsInRegistry(entry, kLookInCurrentUser | kLookInLocalMachine));
  EXPECT_FALSE(EntryExistsInRegistry(entry, kLookInCurrentUser));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"p"), L"v", L"wrong"));
  EXPECT_FALSE(
      EntryExistsInRegistry(entry, kLookInCurrentUser | kLookInLocalMachine));
  EXPECT_TRUE(EntryExistsInRegistry(entry, kLookInLocalMachine));
}

TEST_F(RegistrationEntryWinTest,
       EntryForRemovalIsAsDesiredUnlessItsDataIsThere) {
  RegistrationEntryList list;
  list.push_back(std::make_unique<RegistrationEntry>(Key(L"r"), L"v", L"d"));
  list.back()->MarkForRemoval(EntryRemoval::Value);
  EXPECT_TRUE(EntriesMatchRegistry(list, kLookInCurrentUser));
  // Other data counts as removed.
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"r"), L"v", L"other"));
  EXPECT_TRUE(EntriesMatchRegistry(list, kLookInCurrentUser));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Key(L"r"), L"v", L"d"));
  EXPECT_FALSE(EntriesMatchRegistry(list, kLookInCurrentUser));
}

}  // namespace
}  // namespace installer
