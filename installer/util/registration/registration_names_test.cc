#include "installer/util/registration/registration_names.h"

#include <gtest/gtest.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using install_modes::test_support::UseInstallDetails;

TEST(RegistrationNamesTest, NewStyleSuffixOfWineUser) {
  EXPECT_EQ(NewStyleSuffixFromSid(L"S-1-5-21-0-0-0-1000"),
            L".ZUKU7DOIX7E2ZZPG4ONZVKN5BY");
}

TEST(RegistrationNamesTest, NewStyleSuffixIsAlways27Characters) {
  for (const wchar_t* sid :
       {L"", L"S-1-5-18", L"S-1-5-21-3623811015-3361044348-30300820-1013"}) {
    const std::wstring suffix = NewStyleSuffixFromSid(sid);
    EXPECT_EQ(suffix.size(), 27u) << suffix;
    EXPECT_EQ(suffix.front(), L'.');
  }
}

TEST(RegistrationNamesTest, SuffixCheck) {
  struct Case {
    std::wstring suffix;
    bool valid;
  };
  const Case cases[] = {
      {L"", true},
      {L".ZUKU7DOIX7E2ZZPG4ONZVKN5BY", true},
      {L".Jane Doe", true},
      {L"." + std::wstring(256, L'a'), true},
      {L".", false},
      {L"\\x", false},
      {L"x", false},
      {L".a\\b", false},
      {L".a/b", false},
      {L"." + std::wstring(300, L'a'), false},
      {L"." + std::wstring(257, L'a'), false},
      {L".a\nb", false},
      {L".a\tb", false},
  };
  for (const Case& c : cases) {
    kit::test_support::ScopedLogCapture capture;
    EXPECT_EQ(IsValidRegistrationSuffix(c.suffix), c.valid) << c.suffix.size();
    if (c.valid) {
      EXPECT_TRUE(capture.lines().empty());
    } else {
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_NE(capture.lines()[0].find("Refusing the registration suffix"),
                std::string::npos);
    }
  }
}

TEST(RegistrationNamesTest, ShortenAppUserModelId) {
  struct Case {
    std::wstring id;
    size_t max_length;
    std::wstring expected;
  };
  const std::wstring sixty_five =
      std::wstring(32, L'a') + L"X" + std::wstring(32, L'b');
  const Case cases[] = {
      {sixty_five, 64, std::wstring(32, L'a') + std::wstring(32, L'b')},
      {std::wstring(64, L'c'), 64, std::wstring(64, L'c')},
      {L"abcdefg", 5, L"abefg"},
      {L"abcdefg", 4, L"abfg"},
      {L"", 64, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenAppUserModelId(c.id, c.max_length), c.expected);
  }
}

TEST(RegistrationNamesTest, NamesPerMode) {
  struct Case {
    size_t mode;
    const wchar_t* channel;
    const wchar_t* suffix;
    const wchar_t* client_key;
    const wchar_t* browser_prog_id;
    const wchar_t* pdf_prog_id;
    const wchar_t* file_prog_id;
  };
  const Case cases[] = {
      {install_modes::kStableIndex, L"", L".u",
       L"Software\\Clients\\StartMenuInternet\\Kestrav.u", L"KstrvHTML.u",
       L"KstrvPDF.u", L"KstrvFile"},
      {install_modes::kBetaIndex, L"beta", L"",
       L"Software\\Clients\\StartMenuInternet\\Kestrav Beta", L"KstrvBHTML",
       L"KstrvBPDF", L"KstrvBFile"},
      {install_modes::kDevIndex, L"dev", L".u",
       L"Software\\Clients\\StartMenuInternet\\Kestrav Dev.u", L"KstrvDHTML.u",
       L"KstrvDPDF.u", L"KstrvDFile"},
      {install_modes::kNightlyIndex, L"nightly", L"",
       L"Software\\Clients\\StartMenuInternet\\Kestrav Nightly", L"KstrvSHTML",
       L"KstrvSPDF", L"KstrvSFile"},
  };
  for (const Case& c : cases) {
    UseInstallDetails(c.mode, c.channel);
    EXPECT_EQ(GetStartMenuInternetKeyPath(c.suffix), c.client_key);
    EXPECT_EQ(GetBrowserProgId(c.suffix), c.browser_prog_id);
    EXPECT_EQ(GetPdfProgId(c.suffix), c.pdf_prog_id);
    EXPECT_EQ(GetFileProgIdPrefix(), c.file_prog_id);
  }
}

TEST(RegistrationNamesTest, DocumentExtensions) {
  EXPECT_TRUE(IsProgIdDocumentExtension(L".pdf"));
  EXPECT_TRUE(IsProgIdDocumentExtension(L".svg"));
  for (const wchar_t* other :
       {L".PDF", L".Svg", L".svgz", L"svg", L".htm", L""}) {
    EXPECT_FALSE(IsProgIdDocumentExtension(other)) << other;
  }
}

TEST(RegistrationNamesTest, OpenCommandQuotesProgramAndEndsSwitches) {
  EXPECT_EQ(GetShellOpenCommand(kit::PathName(L"C:\\a b\\kestrav.exe")),
            L"\"C:\\a b\\kestrav.exe\" --single-argument %1");
  EXPECT_EQ(GetShellOpenCommand(kit::PathName(L"C:\\x\\kestrav.exe")),
            L"\"C:\\x\\kestrav.exe\" --single-argument %1");
}

}  // namespace
}  // namespace installer
