#include "installer/util/shell/browser_registration_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/registration/browser_shell_texts_win.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/testing/assoc_change_counter_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/fake_registry_api.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;
using kit::test_support::FakeRegistryApi;

constexpr wchar_t kProgram[] = L"C:\\kestravtest\\Application\\kestrav.exe";

// The calls that change the registry.
int Writes(const FakeRegistryApi& registry) {
  return static_cast<int>(
      std::count_if(registry.calls().begin(), registry.calls().end(),
                    [](FakeRegistryApi::Call call) {
                      return call == FakeRegistryApi::Call::kCreateKey ||
                             call == FakeRegistryApi::Call::kSetValue ||
                             call == FakeRegistryApi::Call::kDeleteValue ||
                             call == FakeRegistryApi::Call::kDeleteKey ||
                             call == FakeRegistryApi::Call::kDeleteTree ||
                             call == FakeRegistryApi::Call::kDeleteKeyByHandle;
                    }));
}

class BrowserRegistrationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetNewStyleUserSuffix(&new_style_));
    ASSERT_TRUE(notices_.registered());
  }

  // The whole registration of `program_` with `suffix`, as the operation
  // builds it.
  RegistrationEntryList Expected(const std::wstring& suffix) const {
    BrowserShellTexts texts;
    EXPECT_TRUE(LoadBrowserShellTexts(&texts));
    RegistrationEntryList list;
    BuildProgIdRegistrationEntries(program_, suffix, texts, &list);
    BuildAppRegistrationEntries(program_, suffix, texts, &list);
    BuildFileAssociationEntries(program_, suffix, &list);
    BuildDirectLaunchSchemeEntries(program_, &list);
    return list;
  }

  static std::wstring ClientKey(const std::wstring& suffix) {
    return GetStartMenuInternetKeyPath(suffix);
  }
  static std::wstring ProgIdKey(const std::wstring& suffix) {
    return L"Software\\Classes\\" + GetBrowserProgId(suffix);
  }

  test_support::ScopedShellKeys keys_{L"kestrav.exe",
                                      {L"KstrvHTML.abc", L"KstrvPDF.abc"}};
  kit::test_support::ScopedLogCapture log_;
  ScopedInstallerCommandLineOverride command_{
      kit::CommandLineArgs::FromString(L"setup.exe")};
  test_support::AssocChangeCounter notices_;
  const kit::PathName program_{kProgram};
  std::wstring new_style_;
};

TEST_F(BrowserRegistrationTest, WritesOnceAndLeavesACompleteRegistration) {
  ASSERT_TRUE(RegisterBrowserEntries(program_, L""));
  EXPECT_TRUE(EntriesMatchRegistry(Expected(new_style_), kLookInCurrentUser));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, 0, ProgIdKey(new_style_)));
  EXPECT_EQ(notices_.count(), 1);

  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_TRUE(RegisterBrowserEntries(program_, L""));
  EXPECT_TRUE(RegisterBrowserEntriesForInstall(program_));
  EXPECT_EQ(Writes(registry), 0);
  EXPECT_GT(registry.call_count(), 0);
  EXPECT_EQ(notices_.count(), 1);
}

TEST_F(BrowserRegistrationTest, ApplicationEntriesWaitForTheProgIds) {
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  registry.AddFault({.call = FakeRegistryApi::Call::kSetValue, .nth = 2});
  EXPECT_FALSE(RegisterBrowserEntries(program_, L""));
  EXPECT_EQ(registry.pending_faults(), 0u);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(new_style_)));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ClientKey(new_style_)));
  EXPECT_EQ(notices_.count(), 1);
}

TEST_F(BrowserRegistrationTest, FailedApplicationEntriesKeepTheProgIds) {
  RegistrationEntryList prog_ids_and_files;
  BrowserShellTexts texts;
  ASSERT_TRUE(LoadBrowserShellTexts(&texts));
  BuildProgIdRegistrationEntries(program_, new_style_, texts,
                                 &prog_ids_and_files);
  BuildFileAssociationEntries(program_, new_style_, &prog_ids_and_files);
  const int first_list_values = static_cast<int>(std::count_if(
      prog_ids_and_files.begin(), prog_ids_and_files.end(),
      [](const auto& entry) { return !entry->IsFlaggedForRemoval(); }));

  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  registry.AddFault(
      {.call = FakeRegistryApi::Call::kSetValue, .nth = first_list_values + 1});
  EXPECT_FALSE(RegisterBrowserEntries(program_, L""));
  EXPECT_EQ(registry.pending_faults(), 0u);
  EXPECT_TRUE(EntriesMatchRegistry(prog_ids_and_files, kLookInCurrentUser));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ClientKey(new_style_)));
}

TEST_F(BrowserRegistrationTest, InstallWritesWithBestEffort) {
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  registry.AddFault({.call = FakeRegistryApi::Call::kSetValue, .nth = 2});
  registry.AddFault({.call = FakeRegistryApi::Call::kSetValue, .nth = 40});
  EXPECT_TRUE(RegisterBrowserEntriesForInstall(program_));
  EXPECT_EQ(registry.pending_faults(), 0u);
  registry.ClearFaults();

  // Two values are missing; the rest of both lists is written.
  const RegistrationEntryList expected = Expected(new_style_);
  const int missing = static_cast<int>(
      std::count_if(expected.begin(), expected.end(), [](const auto& entry) {
        return entry->ExistsInRegistry(kLookInCurrentUser) ==
               entry->IsFlaggedForRemoval();
      }));
  EXPECT_EQ(missing, 2);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, ClientKey(new_style_)));
  EXPECT_EQ(notices_.count(), 1);
}

TEST_F(BrowserRegistrationTest, SystemLevelWithoutRightsWritesNothing) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  kit::test_support::FakeUserRights rights(false);
  kit::ScopedUserRightsOverride use_rights(&rights);
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_TRUE(RegisterBrowserEntries(program_, L""));
  EXPECT_EQ(Writes(registry), 0);
  EXPECT_EQ(notices_.count(), 0);

  rights.set_is_admin(true);
  EXPECT_TRUE(RegisterBrowserEntries(program_, L""));
  EXPECT_TRUE(EntriesMatchRegistry(Expected(L""), kLookInLocalMachine));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ClientKey(L"")));
  EXPECT_EQ(notices_.count(), 1);
}

TEST_F(BrowserRegistrationTest, SuffixFromTheSwitchOrTheCaller) {
  {
    ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
        L"setup.exe --register-tresk-browser-suffix=.abc"));
    EXPECT_TRUE(RegisterBrowserEntries(program_, L""));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(L".abc")));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(new_style_)));
  }
  struct Case {
    const wchar_t* command;
    const wchar_t* suffix;
  };
  const Case refused[] = {
      {L"setup.exe --register-tresk-browser-suffix=.a\\b", L""},
      {L"setup.exe --register-tresk-browser-suffix=abc", L""},
      {L"setup.exe", L".a/b"},
      {L"setup.exe --register-tresk-browser-suffix=.abc", L"x"},
  };
  for (const Case& c : refused) {
    ScopedInstallerCommandLineOverride command(
        kit::CommandLineArgs::FromString(c.command));
    FakeRegistryApi registry;
    kit::ScopedRegistryApiOverride use(&registry);
    log_.Clear();
    EXPECT_FALSE(RegisterBrowserEntries(program_, c.suffix)) << c.command;
    EXPECT_EQ(Writes(registry), 0) << c.command;
    EXPECT_EQ(log_.lines().size(), 1u) << c.command;
  }
}

TEST_F(BrowserRegistrationTest, OlderStyleInPlaceIsKept) {
  std::wstring old_style;
  ASSERT_TRUE(GetOldStyleUserSuffix(&old_style));
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, 0, ClientKey(old_style) + L"\\shell\\open\\command",
      L"", L"\"" + program_.value() + L"\""));
  EXPECT_TRUE(RegisterBrowserEntries(program_, L""));
  EXPECT_TRUE(EntriesMatchRegistry(Expected(old_style), kLookInCurrentUser));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(new_style_)));
}

}  // namespace
}  // namespace installer
