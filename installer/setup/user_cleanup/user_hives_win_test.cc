#include "installer/setup/user_cleanup/user_hives_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/user_cleanup/testing/fake_user_hive_loader_win.h"
#include "installer/setup/user_cleanup/testing/test_user_profiles_win.h"
#include "installer/setup/user_cleanup/user_hive_loader_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/registry_api.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {
namespace {

using test_support::kFirstTestSid;
using test_support::kLastTestSid;

constexpr wchar_t kBase32Alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

std::wstring WineUserSid() {
  std::wstring sid;
  EXPECT_TRUE(kit::GetCurrentUserSidString(&sid));
  return sid;
}

class UserHivesTest : public testing::Test {
 protected:
  // A profile of `sid` in its own folder, with a hive file when
  // `with_hive_file`; the folder.
  kit::PathName AddProfile(const wchar_t* sid, bool with_hive_file) {
    const kit::PathName folder = scratch_.Append(sid);
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(folder, nullptr));
    if (with_hive_file) {
      kit::OpenedFile file(
          folder.Append(L"ntuser.dat"),
          kit::OpenedFile::FLAG_CREATE_ALWAYS | kit::OpenedFile::FLAG_WRITE);
      EXPECT_TRUE(file.IsValid());
    }
    profiles_.Add(sid, folder);
    return folder;
  }

  // Walks with a callback that records each SID and answers `go_on`.
  std::vector<std::wstring> Walk(bool go_on) {
    std::vector<std::wstring> visited;
    VisitUserHives([&](const std::wstring& sid, kit::RegistryKey* hive) {
      EXPECT_TRUE(hive->Valid());
      visited.push_back(sid);
      return go_on;
    });
    return visited;
  }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  kit::test_support::ScratchDir scratch_;
  test_support::TestUserProfiles profiles_;
  test_support::FakeUserHiveLoader loader_;
  ScopedUserHiveLoaderOverride loader_override_{&loader_};
};

TEST_F(UserHivesTest, ALoggedOnUserIsVisitedWithoutLoadingAnything) {
  EXPECT_EQ(Walk(true), std::vector<std::wstring>{WineUserSid()});
  EXPECT_TRUE(loader_.calls().empty());
  EXPECT_NE(log_.text().find("Found loaded hive for sid \"" +
                             kit::WideToUTF8(WineUserSid()) + "\""),
            std::string::npos);
}

TEST_F(UserHivesTest, AProfileWithoutHiveFileIsSkipped) {
  const kit::PathName folder = AddProfile(kLastTestSid, false);
  EXPECT_EQ(Walk(true), std::vector<std::wstring>{WineUserSid()});
  EXPECT_TRUE(loader_.calls().empty());
  EXPECT_NE(log_.text().find(
                "Hive file not found or inaccessible \"" +
                kit::WideToUTF8(folder.Append(L"ntuser.dat").value()) + "\""),
            std::string::npos);
}

TEST_F(UserHivesTest, AStopOnTheFirstUserStillUnloadsItsHive) {
  const kit::PathName file =
      AddProfile(kFirstTestSid, true).Append(L"ntuser.dat");
  const std::vector<std::wstring> keys_before =
      test_support::MachineRootSubkeys();
  std::wstring mounted_file;
  VisitUserHives([&](const std::wstring& sid, kit::RegistryKey* hive) {
    EXPECT_EQ(sid, kFirstTestSid);
    hive->ReadValue(L"HiveFile", &mounted_file);
    return false;
  });
  EXPECT_EQ(mounted_file, file.value());

  ASSERT_EQ(loader_.calls().size(), 2u);
  const std::wstring name = loader_.calls()[1].substr(7);
  EXPECT_EQ(loader_.calls()[0], L"load " + name + L" " + file.value());
  EXPECT_EQ(loader_.calls()[1], L"unload " + name);
  EXPECT_EQ(name.size(), 16u);
  EXPECT_EQ(name.find_first_not_of(kBase32Alphabet), std::wstring::npos);
  EXPECT_TRUE(loader_.mounted().empty());
  EXPECT_EQ(test_support::MachineRootSubkeys(), keys_before);
}

TEST_F(UserHivesTest, EveryWalkMountsUnderAFreshName) {
  AddProfile(kFirstTestSid, true);
  Walk(true);
  Walk(true);
  ASSERT_EQ(loader_.calls().size(), 4u);
  EXPECT_NE(loader_.calls()[1], loader_.calls()[3]);
}

TEST_F(UserHivesTest, LoadAndUnloadFailuresAreLoggedAndTheWalkGoesOn) {
  const struct {
    LONG load_result;
    LONG unload_result;
    const char* error;
    std::vector<std::wstring> visited;
  } kCases[] = {
      {ERROR_NOT_REGISTRY_FILE,
       ERROR_SUCCESS,
       "Failed loading user hive file",
       {WineUserSid()}},
      {ERROR_SUCCESS,
       ERROR_ACCESS_DENIED,
       "Failed unloading user hive at",
       {kFirstTestSid, WineUserSid()}},
  };
  AddProfile(kFirstTestSid, true);
  for (const auto& c : kCases) {
    log_.Clear();
    loader_.set_load_result(c.load_result);
    loader_.set_unload_result(c.unload_result);
    EXPECT_EQ(Walk(true), c.visited) << c.error;
    EXPECT_NE(log_.text().find(c.error), std::string::npos) << c.error;
  }
  EXPECT_TRUE(loader_.mounted().empty());
}

TEST_F(UserHivesTest, AnUnopenableLoadedHiveFallsBackToTheProfilesFile) {
  AddProfile(kFirstTestSid, true);
  kit::test_support::FakeRegistryApi registry;
  // The first open is the profile list's, the second the first user's hive.
  registry.AddFault({.call = kit::test_support::FakeRegistryApi::Call::kOpenKey,
                     .nth = 2,
                     .error = ERROR_ACCESS_DENIED});
  {
    const kit::ScopedRegistryApiOverride registry_override(&registry);
    EXPECT_EQ(Walk(true),
              (std::vector<std::wstring>{kFirstTestSid, WineUserSid()}));
  }
  EXPECT_EQ(registry.injected(), 1);
  EXPECT_NE(log_.text().find("Failed opening hive for user \"" +
                             kit::WideToUTF8(kFirstTestSid) + "\""),
            std::string::npos);
  ASSERT_EQ(loader_.calls().size(), 2u);
  EXPECT_EQ(loader_.calls()[0].rfind(L"load ", 0), 0u);
}

// Wine mounts hive files in its own saved form, so the real loader is taken
// through a profile whose "ntuser.dat" is such a file.
TEST(UserHivesRealLoaderTest, AStopOnTheFirstUserUnloadsTheRealHive) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  kit::test_support::ScratchDir scratch;
  test_support::TestUserProfiles profiles;
  const std::wstring source =
      L"Software\\KestravTestHive" + std::to_wstring(::GetCurrentProcessId());
  {
    kit::RegistryKey key;
    ASSERT_EQ(
        key.Create(HKEY_CURRENT_USER, source + L"\\Inside", KEY_SET_VALUE),
        ERROR_SUCCESS);
    ASSERT_EQ(key.WriteValue(L"Marker", L"from the file"), ERROR_SUCCESS);
  }
  const kit::PathName folder = scratch.Append(L"profile");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(folder, nullptr));
  test_support::SaveHiveFile(source, folder.Append(L"ntuser.dat"));
  kit::RegistryKey(HKEY_CURRENT_USER, L"Software", KEY_ALL_ACCESS)
      .DeleteSubkeyTree(source.substr(9));
  profiles.Add(kFirstTestSid, folder);

  const std::vector<std::wstring> keys_before =
      test_support::MachineRootSubkeys();
  std::vector<std::wstring> visited;
  std::wstring marker;
  VisitUserHives([&](const std::wstring& sid, kit::RegistryKey* hive) {
    visited.push_back(sid);
    kit::RegistryKey inside(hive->Handle(), L"Inside", KEY_QUERY_VALUE);
    inside.ReadValue(L"Marker", &marker);
    return false;
  });
  EXPECT_EQ(visited, std::vector<std::wstring>{kFirstTestSid});
  EXPECT_EQ(marker, L"from the file");
  EXPECT_EQ(test_support::MachineRootSubkeys(), keys_before);
  EXPECT_EQ(log.text().find("Failed"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace installer
