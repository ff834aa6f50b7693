#include "installer/util/versions/auto_launch_entry_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

constexpr wchar_t kRunKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(GetAutoLaunchValueNameTest, HashesTheDefaultProfilePath) {
  // The digests were computed outside the program, over the UTF-8 bytes of
  // the profile path (the user data folder, then "Default").
  const struct {
    const wchar_t* user_data;
    const wchar_t* name;
  } kCases[] = {
      {L"C:\\Users\\Kestrav Test\\User Data",
       L"PalisorTreskAutoLaunch_35580DC620CD65A35581D15970AF0DD9"},
      {L"C:\\Users\\Zo\u00eb\\User Data",
       L"PalisorTreskAutoLaunch_069064853A82944FD3387DE4FC5ED920"},
  };
  for (const auto& c : kCases) {
    kit::ScopedPathOverride user_data(
        kit::GetPathLookup(), PATH_USER_DATA_AS_IS, kit::PathName(c.user_data));
    EXPECT_EQ(GetAutoLaunchValueName(), c.name);
  }
}

TEST(GetAutoLaunchValueNameTest, IsEmptyWithoutAUserDataFolder) {
  // Nothing here answers for the product's folders.
  EXPECT_EQ(GetAutoLaunchValueName(), L"");
}

// The user's Run key is shared by every test program of the run.
class RemoveAutoLaunchEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_.Create(HKEY_CURRENT_USER, kRunKey,
                          KEY_QUERY_VALUE | KEY_SET_VALUE),
              ERROR_SUCCESS);
    for (const wchar_t* name : {kOurs, kNeighbour}) {
      std::wstring value;
      if (run_.ReadValue(name, &value) == ERROR_SUCCESS) saved_[name] = value;
    }
  }
  // Puts back what the two values were.
  void TearDown() override {
    for (const wchar_t* name : {kOurs, kNeighbour}) {
      const auto saved = saved_.find(name);
      if (saved == saved_.end()) {
        run_.DeleteValue(name);
      } else {
        run_.WriteValue(name, saved->second);
      }
    }
  }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    EXPECT_EQ(run_.GetValueNames(&names), ERROR_SUCCESS);
    return names;
  }

  static constexpr wchar_t kUserData[] = L"C:\\Users\\Kestrav Test\\User Data";
  static constexpr wchar_t kOurs[] =
      L"PalisorTreskAutoLaunch_35580DC620CD65A35581D15970AF0DD9";
  static constexpr wchar_t kNeighbour[] =
      L"PalisorTreskAutoLaunch_00000000000000000000000000000000";

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::RegistryKey run_;
  std::map<std::wstring, std::wstring> saved_;
};

TEST_F(RemoveAutoLaunchEntryTest, DeletesTheProfilesValueOnly) {
  ASSERT_EQ(run_.WriteValue(kOurs, L"\"kestrav.exe\" --autostart"),
            ERROR_SUCCESS);
  ASSERT_EQ(run_.WriteValue(kNeighbour, L"another profile"), ERROR_SUCCESS);
  kit::ScopedPathOverride user_data(kit::GetPathLookup(), PATH_USER_DATA_AS_IS,
                                    kit::PathName(kUserData));

  RemoveAutoLaunchEntry();

  EXPECT_FALSE(run_.HasValue(kOurs));
  EXPECT_TRUE(run_.HasValue(kNeighbour));
}

TEST_F(RemoveAutoLaunchEntryTest, DoesNothingWithoutAUserDataFolder) {
  ASSERT_EQ(run_.WriteValue(kOurs, L"\"kestrav.exe\" --autostart"),
            ERROR_SUCCESS);
  const std::vector<std::wstring> before = Names();

  RemoveAutoLaunchEntry();

  EXPECT_EQ(Names(), before);
}

}  // namespace
}  // namespace installer
