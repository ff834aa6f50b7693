#include "installer/util/shell/browser_registration_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/browser_shell_texts_win.h"
#include "installer/util/registration/registration_entry_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/protocol_list.h"
#include "installer/util/shell/testing/assoc_change_counter_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_execute.h"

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

  test_support::ScopedShellKeys keys_{
      L"kestrav.exe",
      {L"KstrvHTML.abc", L"KstrvPDF.abc", L"kestravtest-a", L"kestravtest-b",
       L"kestravtest-c"}};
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
        return EntryExistsInRegistry(*entry, kLookInCurrentUser) ==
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

class ProtocolRegistrationTest : public BrowserRegistrationTest {
 protected:
  static std::wstring Associations(const std::wstring& suffix) {
    return GetStartMenuInternetKeyPath(suffix) +
           L"\\Capabilities\\URLAssociations";
  }

  const ProtocolMap protocols_ = {{L"kestravtest-a", L"KstrvHTML.one"},
                                  {L"kestravtest-b", L"Other.two"}};
};

TEST_F(ProtocolRegistrationTest, WritesTheBrowserTheAssociationsAndTheClasses) {
  ASSERT_TRUE(RegisterBrowserForProtocols(program_, L"", protocols_, false));
  EXPECT_TRUE(EntriesMatchRegistry(Expected(new_style_), kLookInCurrentUser));
  RegistrationEntryList written;
  BuildProtocolCapabilityEntries(new_style_, protocols_, &written);
  for (const auto& [protocol, prog_id] : protocols_) {
    written.push_back(std::make_unique<RegistrationEntry>(
        L"Software\\Classes\\" + protocol, L"URL Protocol", L""));
  }
  EXPECT_TRUE(EntriesMatchRegistry(written, kLookInCurrentUser));
  EXPECT_FALSE(
      KeyExists(HKEY_LOCAL_MACHINE, 0, L"Software\\Classes\\kestravtest-a"));

  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_TRUE(RegisterBrowserForProtocols(program_, L"", protocols_, false));
  EXPECT_TRUE(RegisterBrowserForProtocols(program_, L"", {}, false));
  EXPECT_EQ(Writes(registry), 0);
}

TEST_F(ProtocolRegistrationTest, NeverTakesTheSuffixFromTheCommandLine) {
  ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
      L"setup.exe --register-tresk-browser-suffix=.abc"));
  ASSERT_TRUE(RegisterBrowserForProtocols(program_, L"", protocols_, false));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, Associations(new_style_)));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(new_style_)));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, Associations(L".abc")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(L".abc")));
}

TEST_F(ProtocolRegistrationTest, EmptyMapIsDoneAtOnce) {
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_TRUE(RegisterBrowserForProtocols(program_, L"", {}, true));
  EXPECT_EQ(Writes(registry), 0);
  EXPECT_EQ(notices_.count(), 0);
}

TEST_F(ProtocolRegistrationTest, FailedAssociationsAreRolledBack) {
  ASSERT_TRUE(RegisterBrowserEntries(program_, new_style_));
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  registry.AddFault({.call = FakeRegistryApi::Call::kSetValue, .nth = 2});
  EXPECT_FALSE(RegisterBrowserForProtocols(program_, L"", protocols_, false));
  EXPECT_EQ(registry.pending_faults(), 0u);
  const kit::RegistryKey associations(
      HKEY_CURRENT_USER, Associations(new_style_), KEY_QUERY_VALUE);
  ASSERT_TRUE(associations.Valid());
  EXPECT_FALSE(associations.HasValue(L"kestravtest-a"));
  EXPECT_FALSE(
      KeyExists(HKEY_CURRENT_USER, 0, L"Software\\Classes\\kestravtest-a"));
}

TEST_F(ProtocolRegistrationTest,
       GivenSuffixIsUsedAndCheckedAndProtocolsAreSchemes) {
  ASSERT_TRUE(
      RegisterBrowserForProtocols(program_, L".abc", protocols_, false));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, ProgIdKey(L".abc")));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0, Associations(L".abc")));

  const ProtocolMap escaping = {{L"kestravtest-a", L"P"},
                                {L"a\\..\\..\\b", L"Q"}};
  struct Case {
    const wchar_t* suffix;
    const ProtocolMap* protocols;
  };
  const Case refused[] = {{L"", &escaping}, {L".a/b", &protocols_}};
  for (const Case& c : refused) {
    FakeRegistryApi registry;
    kit::ScopedRegistryApiOverride use(&registry);
    log_.Clear();
    EXPECT_FALSE(
        RegisterBrowserForProtocols(program_, c.suffix, *c.protocols, true))
        << c.suffix;
    EXPECT_EQ(Writes(registry), 0) << c.suffix;
    EXPECT_EQ(log_.lines().size(), 1u) << c.suffix;
  }
}

TEST_F(ProtocolRegistrationTest, SystemLevelWritesTheMachineHive) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  kit::test_support::FakeUserRights rights(true);
  kit::ScopedUserRightsOverride use_rights(&rights);
  ASSERT_TRUE(RegisterBrowserForProtocols(program_, L"", protocols_, false));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, 0, Associations(L"")));
  EXPECT_TRUE(
      KeyExists(HKEY_LOCAL_MACHINE, 0, L"Software\\Classes\\kestravtest-b"));
  EXPECT_FALSE(
      KeyExists(HKEY_CURRENT_USER, 0, L"Software\\Classes\\kestravtest-b"));

  rights.set_is_admin(false);
  const ProtocolMap more = {{L"kestravtest-c", L"P"}};
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_FALSE(RegisterBrowserForProtocols(program_, L"", more, false));
  EXPECT_EQ(Writes(registry), 0);
}

// A system-level install run by a user without administrator rights, whose
// browser lives in a folder with a blank.
class ElevatedProtocolRegistrationTest : public ProtocolRegistrationTest {
 protected:
  void SetUp() override {
    ProtocolRegistrationTest::SetUp();
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", true);
    ASSERT_TRUE(::CreateDirectoryW(folder_.value().c_str(), nullptr));
  }

  void PutInstallerBesideTheBrowser(const kit::PathName& copy_of) const {
    ASSERT_TRUE(::CopyFileW(copy_of.value().c_str(),
                            folder_.Append(L"setup.exe").value().c_str(),
                            TRUE));
  }

  static void WriteUninstallString(const std::wstring& path) {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, GetClientStateKeyPath(),
        L"UninstallString", path));
  }

  kit::test_support::FakeUserRights rights_{false};
  kit::ScopedUserRightsOverride use_rights_{&rights_};
  kit::test_support::ScratchDir scratch_;
  const kit::PathName folder_ = scratch_.Append(L"Kestrav App");
  const kit::PathName browser_ = folder_.Append(L"kestrav.exe");
  const ProtocolMap listed_ = {{L"kestravtest-a", L"KstrvHTML"},
                               {L"kestravtest-b", L"Other two"}};
  kit::test_support::FakeShellExecute shell_execute_;
  kit::ScopedShellExecuteOverride use_shell_execute_{&shell_execute_};
};

TEST_F(ElevatedProtocolRegistrationTest, RunsTheInstallerBesideTheBrowser) {
  PutInstallerBesideTheBrowser(kit::test_support::ExitCodeProgramPath());
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  EXPECT_TRUE(RegisterBrowserForProtocols(browser_, L"", listed_, true));
  EXPECT_EQ(Writes(registry), 0);

  ASSERT_EQ(shell_execute_.calls().size(), 1u);
  const kit::test_support::FakeShellExecute::Call& call =
      shell_execute_.calls()[0];
  EXPECT_EQ(call.verb, L"runas");
  EXPECT_EQ(call.file, folder_.Append(L"setup.exe").value());
  EXPECT_EQ(call.parameters,
            L"--system-level --register-tresk-browser=\"" + browser_.value() +
                L"\" --register-url-protocol=\"kestravtest-a:KstrvHTML,"
                L"kestravtest-b:Other two\"");
  // The installer started reads back what it was given.
  const kit::CommandLineArgs started =
      kit::CommandLineArgs::FromString(L"setup.exe " + call.parameters);
  EXPECT_EQ(started.GetSwitchValue("register-tresk-browser"), browser_.value());
  const std::optional<ProtocolMap> protocols =
      SplitKeyValuePairList(started.GetSwitchValue("register-url-protocol"));
  ASSERT_TRUE(protocols.has_value());
  EXPECT_EQ(*protocols, listed_);
}

TEST_F(ElevatedProtocolRegistrationTest, SuffixTravelsOnlyWhenSet) {
  PutInstallerBesideTheBrowser(kit::test_support::ExitCodeProgramPath());
  EXPECT_TRUE(RegisterBrowserForProtocols(browser_, L".abc", listed_, true));
  ASSERT_EQ(shell_execute_.calls().size(), 1u);
  const kit::CommandLineArgs started = kit::CommandLineArgs::FromString(
      L"setup.exe " + shell_execute_.calls()[0].parameters);
  EXPECT_EQ(started.GetSwitchValue("register-tresk-browser-suffix"), L".abc");
  EXPECT_TRUE(started.HasSwitch("system-level"));
}

TEST_F(ElevatedProtocolRegistrationTest, ExitCodeOtherThanZeroFails) {
  // Started without the switch naming its record file, the recording program
  // exits with 1.
  WriteUninstallString(
      kit::test_support::RecordCommandLineProgramPath().value());
  EXPECT_FALSE(RegisterBrowserForProtocols(browser_, L"", listed_, true));
  ASSERT_EQ(shell_execute_.calls().size(), 1u);
  EXPECT_EQ(shell_execute_.calls()[0].file,
            kit::test_support::RecordCommandLineProgramPath().value());
}

TEST_F(ElevatedProtocolRegistrationTest, DeclinedPromptFails) {
  PutInstallerBesideTheBrowser(kit::test_support::ExitCodeProgramPath());
  shell_execute_.Decline();
  EXPECT_FALSE(RegisterBrowserForProtocols(browser_, L"", listed_, true));
  EXPECT_EQ(shell_execute_.calls().size(), 1u);
}

TEST_F(ElevatedProtocolRegistrationTest, NoInstallerStartsNothing) {
  EXPECT_FALSE(RegisterBrowserForProtocols(browser_, L"", listed_, true));
  WriteUninstallString(folder_.Append(L"missing\\setup.exe").value());
  EXPECT_FALSE(RegisterBrowserForProtocols(browser_, L"", listed_, true));
  EXPECT_TRUE(shell_execute_.calls().empty());
  EXPECT_EQ(log_.lines().size(), 2u);

  // Nor does a registration that may not elevate.
  PutInstallerBesideTheBrowser(kit::test_support::ExitCodeProgramPath());
  EXPECT_FALSE(RegisterBrowserForProtocols(browser_, L"", listed_, false));
  EXPECT_TRUE(shell_execute_.calls().empty());
}

}  // namespace
}  // namespace installer
