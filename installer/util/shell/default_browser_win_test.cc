#include "installer/util/shell/default_browser_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/install_beacon_win.h"
#include "installer/util/shell/testing/fake_association_registration.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {
namespace {

using test_support::FakeAssociationRegistrationApi;

constexpr wchar_t kProgram[] = L"C:\\kestravtest\\Application\\kestrav.exe";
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
  const kit::PathName program_{kProgram};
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

}  // namespace
}  // namespace installer
