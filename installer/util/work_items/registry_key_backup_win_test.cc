#include "installer/util/work_items/registry_key_backup_win.h"

#include <gtest/gtest.h>

#include "installer/util/testing/registry_test_util_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

class RegistryKeyBackupTest : public ::testing::Test {
 protected:
  const kit::test_support::ScopedTestRegistryKey test_key_{L"KeyBackup"};
  const std::wstring base_ = test_key_.path();
};

TEST_F(RegistryKeyBackupTest, MissingKeyGivesAnEmptyBackupThatWritesNothing) {
  RegistryKeyBackup backup;
  ASSERT_TRUE(backup.Initialize(HKEY_LOCAL_MACHINE, base_ + L"\\Missing",
                                KEY_WOW64_64KEY));
  EXPECT_EQ(backup.key_data(), nullptr);
  ASSERT_TRUE(
      backup.WriteTo(HKEY_LOCAL_MACHINE, base_ + L"\\Out", KEY_WOW64_64KEY));
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, base_,
                                           KEY_WOW64_64KEY),
            "(missing)");
}

TEST_F(RegistryKeyBackupTest, WritesBackTheSameNamesTypesAndBytesInItsView) {
  const std::wstring source = base_ + L"\\Source";
  {
    kit::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, source + L"\\A\\B\\C",
                         KEY_ALL_ACCESS | KEY_WOW64_32KEY),
              ERROR_SUCCESS);
    key.WriteValue(L"", L"deep default");
    key.WriteValue(L"empty", nullptr, 0, REG_BINARY);
    key.Open(HKEY_LOCAL_MACHINE, source, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    key.WriteValue(L"", L"top default");
    key.WriteQwordValue(L"q", 42);
    const uint8_t odd[] = {1, 2, 3};
    key.WriteValue(L"none", odd, sizeof(odd), REG_NONE);
    key.WriteMultiStringValue(L"multi", {L"x", L"y"});
    kit::RegistryKey sibling;
    sibling.Create(key.Handle(), L"A\\Sibling", KEY_WRITE);
    sibling.WriteDwordValue(L"d", 7);
  }
  RegistryKeyBackup backup;
  ASSERT_TRUE(backup.Initialize(HKEY_LOCAL_MACHINE, source, KEY_WOW64_32KEY));
  ASSERT_NE(backup.key_data(), nullptr);
  EXPECT_EQ(backup.key_data()->values().size(), 4u);
  ASSERT_TRUE(
      backup.WriteTo(HKEY_LOCAL_MACHINE, base_ + L"\\Copy", KEY_WOW64_32KEY));
  const std::string original = test_support::DumpRegistryTree(
      HKEY_LOCAL_MACHINE, source, KEY_WOW64_32KEY);
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE,
                                           base_ + L"\\Copy", KEY_WOW64_32KEY),
            original);
  EXPECT_NE(original.find("type=0 bytes=010203"), std::string::npos);
  // The other view saw none of it.
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, base_,
                                           KEY_WOW64_64KEY),
            "(missing)");
}

TEST_F(RegistryKeyBackupTest, WritingLeavesOtherContentsOfTheDestination) {
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, base_ + L"\\Src",
                       KEY_ALL_ACCESS | KEY_WOW64_64KEY),
            ERROR_SUCCESS);
  key.WriteValue(L"from_backup", L"1");
  RegistryKeyBackup backup;
  ASSERT_TRUE(
      backup.Initialize(HKEY_LOCAL_MACHINE, base_ + L"\\Src", KEY_WOW64_64KEY));
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, base_ + L"\\Dst",
                       KEY_ALL_ACCESS | KEY_WOW64_64KEY),
            ERROR_SUCCESS);
  key.WriteValue(L"already_there", L"2");
  ASSERT_TRUE(
      backup.WriteTo(HKEY_LOCAL_MACHINE, base_ + L"\\Dst", KEY_WOW64_64KEY));
  EXPECT_TRUE(key.HasValue(L"already_there"));
  EXPECT_TRUE(key.HasValue(L"from_backup"));
}

}  // namespace
}  // namespace installer
