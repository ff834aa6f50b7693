#include "installer/util/shell/default_browser_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/install_beacon_win.h"
#include "installer/util/shell/settings_opener.h"
#include "installer/util/shell/testing/fake_association_registration_win.h"
#include "installer/util/shell/testing/fake_settings_opener.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

using test_support::FakeAssociationRegistrationApi;

constexpr wchar_t kBrowserProgram[] =
    L"C:\\kestravtest\\Application\\kestrav.exe";
constexpr const wchar_t* kHtmAndPdf[] = {L".htm", L".pdf"};

// The beacon's value under `root`, or -1 when it has none.
int64_t ReadBeacon(HKEY root, const std::wstring& key_path,
                   const std::wstring& value_name) {
  const kit::RegistryKey key(root, key_path, KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  uint64_t value = 0;
  if (!key.Valid() || key.ReadQwordValue(value_name, &value) != ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int64_t>(value);
}

class DefaultBrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    std::wstring suffix;
    ASSERT_TRUE(GetNewStyleUserSuffix(&suffix));
    own_html_ = GetBrowserProgId(suffix);
    own_pdf_ = GetPdfProgId(suffix);
  }

  void Answer(const wchar_t* http, const wchar_t* https) {
    shell_.Clear();
    if (http) shell_.SetAnswer(L"http", AssociationKind::UrlProtocol, http);
    if (https) shell_.SetAnswer(L"https", AssociationKind::UrlProtocol, https);
  }

  int64_t UserBeacon(const wchar_t* name) const {
    return ReadBeacon(HKEY_CURRENT_USER, GetClientStateKeyPath(), name);
  }

  test_support::ScopedShellKeys keys_{L"kestrav.exe", {}};
  kit::test_support::ScopedLogCapture log_;
  FakeAssociationRegistrationApi shell_;
  ScopedAssociationRegistrationApiOverride use_shell_{&shell_};
  const kit::PathName program_{kBrowserProgram};
  std::wstring own_html_;
  std::wstring own_pdf_;
};

TEST_F(DefaultBrowserTest, ProbeOfWebProtocols) {
  struct Case {
    std::wstring http;
    std::wstring https;
    DefaultBrowserState state;
    size_t queries;
  };
  const Case cases[] = {
      {own_html_, own_html_, DefaultBrowserState::IsDefault, 2},
      {own_html_, L"KstrvBHTML", DefaultBrowserState::OtherModeIsDefault, 2},
      {L"KstrvDHTML.ABC", own_html_, DefaultBrowserState::OtherModeIsDefault,
       2},
      {L"KstrvSHTML.someone", L"KstrvBHTML",
       DefaultBrowserState::OtherModeIsDefault, 2},
      // A prefix followed by anything but "." is another program's ProgId.
      {L"KstrvBHTMLx", own_html_, DefaultBrowserState::NotDefault, 1},
      {L"ForeignHTML", own_html_, DefaultBrowserState::NotDefault, 1},
      {own_html_, L"ForeignHTML", DefaultBrowserState::NotDefault, 2},
      // The running mode is never another mode, whatever its suffix.
      {L"KstrvHTML", own_html_, DefaultBrowserState::NotDefault, 1},
      {own_html_, L"KstrvHTML.other", DefaultBrowserState::NotDefault, 2},
      // The match is case-sensitive.
      {L"kstrvbhtml", own_html_, DefaultBrowserState::NotDefault, 1},
      {own_html_ + L"x", own_html_, DefaultBrowserState::NotDefault, 1},
  };
  for (const Case& c : cases) {
    Answer(c.http.c_str(), c.https.c_str());
    EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                       AssociationKind::UrlProtocol),
              c.state)
        << c.http << " " << c.https;
    EXPECT_EQ(shell_.queries().size(), c.queries) << c.http << " " << c.https;
  }
}

TEST_F(DefaultBrowserTest, FailuresOfTheShell) {
  Answer(nullptr, own_html_.c_str());
  EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                     AssociationKind::UrlProtocol),
            DefaultBrowserState::NotDefault);
  EXPECT_EQ(shell_.queries(), std::vector<std::wstring>{L"http"});

  Answer(own_html_.c_str(), nullptr);
  shell_.SetFailure(L"https", AssociationKind::UrlProtocol, E_FAIL);
  EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                     AssociationKind::UrlProtocol),
            DefaultBrowserState::NotDefault);

  shell_.Clear();
  shell_.set_create_fails(true);
  EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                     AssociationKind::UrlProtocol),
            DefaultBrowserState::Undetermined);
  EXPECT_TRUE(shell_.queries().empty());
}

TEST_F(DefaultBrowserTest, EmptyListIsDefault) {
  EXPECT_EQ(
      ProbeDefaultHandlerState(program_, {}, AssociationKind::UrlProtocol),
      DefaultBrowserState::IsDefault);
  EXPECT_TRUE(shell_.queries().empty());
}

TEST_F(DefaultBrowserTest, PdfProgIdsCountOnlyForPdfFiles) {
  struct Case {
    std::wstring htm;
    std::wstring pdf;
    AssociationKind kind;
    DefaultBrowserState state;
  };
  const Case cases[] = {
      {own_html_, own_pdf_, AssociationKind::FileExtension,
       DefaultBrowserState::IsDefault},
      {own_html_, own_html_, AssociationKind::FileExtension,
       DefaultBrowserState::IsDefault},
      {own_html_, L"KstrvBPDF.x", AssociationKind::FileExtension,
       DefaultBrowserState::OtherModeIsDefault},
      {own_html_, L"KstrvDPDF", AssociationKind::FileExtension,
       DefaultBrowserState::OtherModeIsDefault},
      {own_pdf_, own_pdf_, AssociationKind::FileExtension,
       DefaultBrowserState::NotDefault},
      {L"KstrvBPDF", own_pdf_, AssociationKind::FileExtension,
       DefaultBrowserState::NotDefault},
      {own_html_, L"KstrvPDF.other", AssociationKind::FileExtension,
       DefaultBrowserState::NotDefault},
      {own_html_, own_pdf_, AssociationKind::UrlProtocol,
       DefaultBrowserState::NotDefault},
  };
  for (const Case& c : cases) {
    shell_.Clear();
    shell_.SetAnswer(L".htm", c.kind, c.htm);
    shell_.SetAnswer(L".pdf", c.kind, c.pdf);
    EXPECT_EQ(ProbeDefaultHandlerState(program_, kHtmAndPdf, c.kind), c.state)
        << c.htm << " " << c.pdf << " " << static_cast<int>(c.kind);
  }
}

TEST_F(DefaultBrowserTest, OwnProgIdFollowsTheRegistrationInPlace) {
  std::wstring old_style;
  ASSERT_TRUE(GetOldStyleUserSuffix(&old_style));
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, 0,
      L"Software\\Classes\\" + GetBrowserProgId(old_style) +
          L"\\shell\\open\\command",
      L"", GetShellOpenCommand(program_)));
  Answer(GetBrowserProgId(old_style).c_str(),
         GetBrowserProgId(old_style).c_str());
  EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                     AssociationKind::UrlProtocol),
            DefaultBrowserState::IsDefault);
  EXPECT_EQ(GetRegisteredAppName(program_), L"Kestrav" + old_style);

  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  Answer(L"KstrvHTML", L"KstrvHTML");
  EXPECT_EQ(ProbeDefaultHandlerState(program_, kBrowserProtocols,
                                     AssociationKind::UrlProtocol),
            DefaultBrowserState::IsDefault);
  EXPECT_EQ(GetRegisteredAppName(program_), L"Kestrav");
}

TEST_F(DefaultBrowserTest, FirstNotDefaultStaysUntilTheBrowserIsDefault) {
  Answer(L"ForeignHTML", own_html_.c_str());
  EXPECT_EQ(QueryDefaultBrowserState(program_),
            DefaultBrowserState::NotDefault);
  const int64_t first = UserBeacon(kFirstNotDefaultBeacon);
  EXPECT_GT(first, 0);
  EXPECT_EQ(UserBeacon(kLastWasDefaultBeacon), -1);
  for (int probe = 0; probe < 3; ++probe) {
    EXPECT_EQ(UpdateDefaultBrowserBeacons(program_),
              DefaultBrowserState::NotDefault);
  }
  EXPECT_EQ(UserBeacon(kFirstNotDefaultBeacon), first);

  Answer(own_html_.c_str(), L"KstrvBHTML");
  EXPECT_EQ(QueryDefaultBrowserState(program_),
            DefaultBrowserState::OtherModeIsDefault);
  EXPECT_EQ(UserBeacon(kFirstNotDefaultBeacon), -1);
  EXPECT_GE(UserBeacon(kLastWasDefaultBeacon), first);
}

TEST_F(DefaultBrowserTest, UndeterminedLeavesTheBeacons) {
  Answer(L"ForeignHTML", nullptr);
  QueryDefaultBrowserState(program_);
  const int64_t first = UserBeacon(kFirstNotDefaultBeacon);
  ASSERT_GT(first, 0);
  shell_.set_create_fails(true);
  EXPECT_EQ(QueryDefaultBrowserState(program_),
            DefaultBrowserState::Undetermined);
  EXPECT_EQ(UserBeacon(kFirstNotDefaultBeacon), first);
  EXPECT_EQ(UserBeacon(kLastWasDefaultBeacon), -1);
}

TEST_F(DefaultBrowserTest, SystemLevelKeepsPerUserBeaconsInClientStateMedium) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  std::wstring sid;
  ASSERT_TRUE(kit::GetCurrentUserSidString(&sid));
  const std::wstring medium = GetClientStateMediumKeyPath();
  Answer(L"ForeignHTML", nullptr);
  QueryDefaultBrowserState(program_);
  EXPECT_GT(ReadBeacon(HKEY_LOCAL_MACHINE,
                       medium + L"\\" + kFirstNotDefaultBeacon, sid),
            0);
  Answer(L"KstrvHTML", L"KstrvHTML");
  EXPECT_EQ(QueryDefaultBrowserState(program_), DefaultBrowserState::IsDefault);
  EXPECT_EQ(ReadBeacon(HKEY_LOCAL_MACHINE,
                       medium + L"\\" + kFirstNotDefaultBeacon, sid),
            -1);
  EXPECT_GT(ReadBeacon(HKEY_LOCAL_MACHINE,
                       medium + L"\\" + kLastWasDefaultBeacon, sid),
            0);
  EXPECT_EQ(UserBeacon(kLastWasDefaultBeacon), -1);
}

class MakeDefaultBrowserTest : public DefaultBrowserTest {
 protected:
  void SetUp() override {
    DefaultBrowserTest::SetUp();
    ASSERT_TRUE(GetNewStyleUserSuffix(&new_style_));
    ASSERT_TRUE(GetOldStyleUserSuffix(&old_style_));
  }

  static std::wstring ReadDefault(const std::wstring& key_path) {
    const kit::RegistryKey key(HKEY_CURRENT_USER, key_path, KEY_QUERY_VALUE);
    std::wstring value;
    if (!key.Valid() || key.ReadValue(L"", &value) != ERROR_SUCCESS) {
      return L"(none)";
    }
    return value;
  }

  // The per-user entries of older Windows, for a registration with `suffix`.
  void ExpectLegacyEntries(const std::wstring& suffix) const {
    for (const wchar_t* extension : kDefaultFileExtensions) {
      EXPECT_EQ(ReadDefault(std::wstring(L"Software\\Classes\\") + extension),
                GetBrowserProgId(suffix))
          << extension;
    }
    for (const wchar_t* protocol : {L"http", L"https"}) {
      const std::wstring key = std::wstring(L"Software\\Classes\\") + protocol;
      EXPECT_EQ(ReadDefault(key + L"\\shell\\open\\command"),
                GetShellOpenCommand(program_))
          << protocol;
      EXPECT_EQ(ReadDefault(key + L"\\DefaultIcon"),
                BuildIconPath(program_.value(),
                              install_modes::GetAppIconResourceIndex()))
          << protocol;
    }
    EXPECT_EQ(ReadDefault(L"Software\\Clients\\StartMenuInternet"),
              L"Kestrav" + suffix);
  }

  test_support::FakeSettingsOpener settings_;
  ScopedSettingsOpenerOverride use_settings_{&settings_};
  ScopedInstallerCommandLineOverride command_{
      kit::CommandLineArgs::FromString(L"setup.exe")};
  std::wstring new_style_;
  std::wstring old_style_;
};

TEST_F(MakeDefaultBrowserTest, NotDefaultOnWindows10OpensTheBrowserEntry) {
  kit::ScopedWindowsVersionOverride windows_10({10, 0, 19045});
  Answer(L"ForeignHTML", nullptr);
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_EQ(settings_.calls(),
            (std::vector<std::wstring>{
                L"activate windows.immersivecontrolpanel_cw5n1h2txyewy!"
                L"microsoft.windows.immersivecontrolpanel "
                L"page=SettingsPageAppsDefaults",
                L"activate windows.immersivecontrolpanel_cw5n1h2txyewy!"
                L"microsoft.windows.immersivecontrolpanel "
                L"page=SettingsPageAppsDefaults&target=SystemSettings_"
                L"DefaultApps_Browser"}));
  EXPECT_TRUE(install_modes::test_support::KeyExists(
      HKEY_CURRENT_USER, 0, GetStartMenuInternetKeyPath(new_style_)));
  EXPECT_GT(UserBeacon(kFirstNotDefaultBeacon), 0);
  EXPECT_EQ(ReadDefault(L"Software\\Classes\\.htm"), L"(none)");

  settings_.set_activation_succeeds(false);
  EXPECT_FALSE(MakeDefaultBrowser(program_));
}

TEST_F(MakeDefaultBrowserTest, NotDefaultOnWindows11OpensTheAppsSettings) {
  kit::ScopedWindowsVersionOverride windows_11({10, 0, 22000});
  Answer(L"ForeignHTML", nullptr);
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  const std::wstring open_user =
      L"open ms-settings:defaultapps?registeredAppUser=Kestrav" + new_style_;
  const std::wstring activate =
      L"activate windows.immersivecontrolpanel_cw5n1h2txyewy!"
      L"microsoft.windows.immersivecontrolpanel page=SettingsPageAppsDefaults";
  EXPECT_EQ(settings_.calls(), std::vector<std::wstring>{open_user});

  // The page without a target is the way left when the URI does not open.
  settings_.Clear();
  settings_.set_open_uri_succeeds(false);
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_EQ(settings_.calls(),
            (std::vector<std::wstring>{open_user, activate}));
  settings_.Clear();
  settings_.set_activation_succeeds(false);
  EXPECT_FALSE(MakeDefaultBrowser(program_));
  EXPECT_EQ(settings_.calls(),
            (std::vector<std::wstring>{open_user, activate}));

  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  settings_.Clear();
  settings_.set_open_uri_succeeds(true);
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_EQ(settings_.calls(),
            std::vector<std::wstring>{
                L"open ms-settings:defaultapps?registeredAppMachine=Kestrav"});
}

TEST_F(MakeDefaultBrowserTest, OldStyleRegistrationThatIsDefaultOpensNothing) {
  // A registration of the old style in place is kept by the registration and
  // must be what the probe looks for.
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, 0,
      GetStartMenuInternetKeyPath(old_style_) + L"\\shell\\open\\command", L"",
      L"\"" + program_.value() + L"\""));
  const std::wstring old_prog_id = GetBrowserProgId(old_style_);
  Answer(old_prog_id.c_str(), old_prog_id.c_str());
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_TRUE(settings_.calls().empty());
  ExpectLegacyEntries(old_style_);
  EXPECT_GT(UserBeacon(kLastWasDefaultBeacon), 0);
  EXPECT_EQ(UserBeacon(kFirstNotDefaultBeacon), -1);
}

TEST_F(MakeDefaultBrowserTest, SystemLevelDefaultWritesTheCurrentUsersEntries) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  Answer(L"KstrvHTML", L"KstrvHTML");
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_TRUE(settings_.calls().empty());
  ExpectLegacyEntries(L"");
  EXPECT_TRUE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, 0, GetStartMenuInternetKeyPath(L"")));
}

TEST_F(MakeDefaultBrowserTest, FailedLegacyEntriesAreOnlyLogged) {
  ASSERT_TRUE(MakeDefaultBrowser(program_));
  Answer(own_html_.c_str(), own_html_.c_str());
  settings_.Clear();
  log_.Clear();
  kit::test_support::FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  // The first value written is the beacon, the second a legacy entry.
  registry.AddFault(
      {.call = kit::test_support::FakeRegistryApi::Call::kSetValue, .nth = 2});
  EXPECT_TRUE(MakeDefaultBrowser(program_));
  EXPECT_EQ(registry.pending_faults(), 0u);
  EXPECT_TRUE(settings_.calls().empty());
  EXPECT_EQ(log_.last_line(),
            "Could not make Tresk default browser (XP/current user).");
  EXPECT_EQ(ReadDefault(L"Software\\Classes\\.htm"), L"(none)");
  EXPECT_GT(UserBeacon(kLastWasDefaultBeacon), 0);
}

TEST_F(MakeDefaultBrowserTest, RefusedModeOrRegistrationOpensNothing) {
  install_modes::InstallMode no_default = install_modes::kInstallModes[0];
  no_default.supports_set_as_default_browser = false;
  std::unique_ptr<install_modes::InstallDetails> details =
      install_modes::test_support::DetailsFor(install_modes::kStableIndex, L"");
  details->set_mode(&no_default);
  install_modes::SetInstallDetails(std::move(details));
  Answer(L"ForeignHTML", nullptr);
  EXPECT_FALSE(MakeDefaultBrowser(program_));
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_CURRENT_USER, 0, GetStartMenuInternetKeyPath(new_style_)));

  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
      L"setup.exe --register-tresk-browser-suffix=.a\\b"));
  EXPECT_FALSE(MakeDefaultBrowser(program_));
  EXPECT_TRUE(settings_.calls().empty());
  EXPECT_EQ(UserBeacon(kFirstNotDefaultBeacon), -1);
}

}  // namespace
}  // namespace installer
