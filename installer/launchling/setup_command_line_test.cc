#include "installer/launchling/setup_command_line.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "installer/launchling/testing/setup_command_line_parser.h"

namespace launchling {
namespace {

using test_support::ParseAsSetupDoes;
using test_support::ParsedCommandLine;
using Switches = std::vector<std::pair<std::string, std::wstring>>;

constexpr size_t kCommandLineChars = 1300;
constexpr wchar_t kSetup[] = L"C:\\Downloads\\CR_0A1B2.tmp\\setup.exe";
constexpr wchar_t kOwn[] = L"C:\\Downloads\\launchling.exe";
const std::wstring kStart =
    L"\"C:\\Downloads\\CR_0A1B2.tmp\\setup.exe\""
    L" --launch-ling-path=\"C:\\Downloads\\launchling.exe\""
    L" --archive-resource-name=\"TRESK.PACKED.7Z\""
    L" --archive-resource-type=\"B7\"";

SetupCommandLineParts Parts(const wchar_t* raw,
                            const wchar_t* previous_version = nullptr,
                            const wchar_t* referral_code = nullptr) {
  SetupCommandLineParts parts;
  parts.setup_path = kSetup;
  parts.own_path = kOwn;
  parts.archive_name = L"TRESK.PACKED.7Z";
  parts.archive_type = L"B7";
  parts.raw_command_line = raw;
  parts.previous_version = previous_version;
  parts.referral_code = referral_code;
  return parts;
}

// The command line built in a buffer of `size`, or "(failed)" with the buffer
// left empty.
std::wstring Build(const SetupCommandLineParts& parts,
                   size_t size = kCommandLineChars) {
  std::vector<wchar_t> buffer(size, L'#');
  if (!BuildSetupCommandLine(parts, buffer.data(), size)) {
    return buffer[0] == L'\0' ? L"(failed)" : L"(failed, not emptied)";
  }
  return buffer.data();
}

TEST(SetupCommandLineTest, GoldenCommandLines) {
  struct Case {
    const char* name;
    SetupCommandLineParts parts;
    std::wstring expected;
  } const cases[] = {
      {"no arguments, no previous version, no referral",
       Parts(L"\"C:\\Downloads\\launchling.exe\""), kStart},
      {"own switches after a quoted path and a blank",
       Parts(L"\"C:\\Downloads\\launchling.exe\" --system-level --tresk-beta"),
       kStart + L" --system-level --tresk-beta"},
      {"own switch right after the closing quote",
       Parts(L"\"C:\\Downloads\\launchling.exe\"--system-level"),
       kStart + L" --system-level"},
      {"arguments are passed on verbatim, blanks and tabs too",
       Parts(L"\"C:\\x.exe\"\t --a=\"b c\"  d "),
       kStart + L"\t --a=\"b c\"  d "},
      {"unquoted program", Parts(L"launchling.exe --tresk-dev"),
       kStart + L" --tresk-dev"},
      {"unquoted program alone", Parts(L"launchling.exe"), kStart},
      {"a blank after the program and nothing else", Parts(L"\"C:\\x.exe\" "),
       kStart + L" "},
      {"an unclosed quote passes nothing on",
       Parts(L"\"C:\\x.exe --system-level"), kStart},
      {"no raw command line", Parts(nullptr), kStart},
      {"previous version and referral code last",
       Parts(L"\"C:\\x.exe\" --system-level", L"155.0.7.1", L"ABC123"),
       kStart + L" --system-level --previous-version=\"155.0.7.1\"" +
           L" --orvane-referral-code=\"ABC123\""},
      {"empty previous version and referral code are left out",
       Parts(L"\"C:\\x.exe\"", L"", L""), kStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.parts), c.expected);
  }
}

TEST(SetupCommandLineTest, TheWholeLineFitsOrNoneOfIt) {
  const std::wstring program = L"\"C:\\x.exe\" ";
  // With the NUL, kStart plus one blank plus `n` characters fills n + 1 +
  // kStart.size() + 1 characters.
  const size_t room = kCommandLineChars - kStart.size() - 2;
  const std::wstring fits = program + std::wstring(room, L'a');
  const std::wstring too_long = program + std::wstring(room + 1, L'a');
  EXPECT_EQ(Build(Parts(fits.c_str())).size(), kCommandLineChars - 1);
  // Own arguments cut off would let `setup` run at another level or channel.
  EXPECT_EQ(Build(Parts(too_long.c_str())), L"(failed)");

  const std::wstring version_fits =
      program + std::wstring(room - 22 - 9, L'a');  // ` --previous-version=""`
  EXPECT_EQ(Build(Parts(version_fits.c_str(), L"155.0.7.1")).size(),
            kCommandLineChars - 1);
  const std::wstring version_too_long =
      program + std::wstring(room - 22 - 8, L'a');
  EXPECT_EQ(Build(Parts(version_too_long.c_str(), L"155.0.7.1")), L"(failed)");

  for (size_t size : {kStart.size(), size_t{1}}) {
    EXPECT_EQ(Build(Parts(nullptr), size), L"(failed)") << size;
  }
}

TEST(SetupCommandLineTest, AReferralCodeWithoutRoomIsLeftOutWhole) {
  const std::wstring program = L"\"C:\\x.exe\" ";
  const size_t room = kCommandLineChars - kStart.size() - 2;
  // ` --orvane-referral-code=""` is 26 characters, the code 6.
  const std::wstring with_room = program + std::wstring(room - 32, L'a');
  const std::wstring without_room = program + std::wstring(room - 31, L'a');
  const std::wstring expected = kStart + L" " + std::wstring(room - 31, L'a');
  EXPECT_EQ(Build(Parts(with_room.c_str(), nullptr, L"ABC123")),
            kStart + L" " + std::wstring(room - 32, L'a') +
                L" --orvane-referral-code=\"ABC123\"");
  EXPECT_EQ(Build(Parts(without_room.c_str(), nullptr, L"ABC123")), expected);
}

TEST(SetupCommandLineTest, SetupReadsBackEverySwitchAndValueUnchanged) {
  SetupCommandLineParts parts;
  parts.setup_path = L"C:\\Program Files\\Down loads\\CR_0A1B2.tmp\\setup.exe";
  parts.own_path = L"C:\\Program Files\\Down loads\\Kestrav Installer.exe";
  parts.archive_name = L"TRESK.PACKED.7Z";
  parts.archive_type = L"BL";
  parts.raw_command_line =
      L"\"C:\\Program Files\\Down loads\\Kestrav Installer.exe\""
      L"--System-Level --tresk-beta --install-archive=\"C:\\a b\\c.7z\" -v "
      L"plain";
  parts.previous_version = L"155.0.7.1";
  parts.referral_code = L"spring-deal";
  const std::wstring built = Build(parts);
  EXPECT_EQ(
      ParseAsSetupDoes(built),
      (ParsedCommandLine{parts.setup_path,
                         Switches{
                             {"launch-ling-path", parts.own_path},
                             {"archive-resource-name", L"TRESK.PACKED.7Z"},
                             {"archive-resource-type", L"BL"},
                             {"system-level", L""},
                             {"tresk-beta", L""},
                             {"install-archive", L"C:\\a b\\c.7z"},
                             {"v", L""},
                             {"previous-version", L"155.0.7.1"},
                             {"orvane-referral-code", L"spring-deal"},
                         },
                         {L"plain"}}))
      << built;
}

TEST(SetupCommandLineTest, ThePreviousSetupGetsThePatchAndTheNewPath) {
  std::vector<wchar_t> buffer(kCommandLineChars);
  ASSERT_TRUE(BuildPatchCommandLine(
      L"C:\\Program Files\\Kestrav\\155.0.7.1\\Installer\\setup.exe",
      L"C:\\Down loads\\CR_0A1B2.tmp\\SETUP.PATCH",
      L"C:\\Down loads\\CR_0A1B2.tmp\\setup.exe",
      L"\"C:\\Down loads\\launchling.exe\" --system-level", buffer.data(),
      kCommandLineChars));
  const std::wstring built = buffer.data();
  EXPECT_EQ(built,
            L"\"C:\\Program Files\\Kestrav\\155.0.7.1\\Installer\\setup.exe\""
            L" --update-setup-exe=\"C:\\Down loads\\CR_0A1B2.tmp\\SETUP.PATCH\""
            L" --new-setup-exe=\"C:\\Down loads\\CR_0A1B2.tmp\\setup.exe\""
            L" --system-level");
  EXPECT_EQ(
      ParseAsSetupDoes(built).switches,
      (Switches{
          {"update-setup-exe", L"C:\\Down loads\\CR_0A1B2.tmp\\SETUP.PATCH"},
          {"new-setup-exe", L"C:\\Down loads\\CR_0A1B2.tmp\\setup.exe"},
          {"system-level", L""}}));

  const std::wstring too_long =
      L"\"C:\\x.exe\" " + std::wstring(kCommandLineChars, L'a');
  buffer[0] = L'#';
  EXPECT_FALSE(BuildPatchCommandLine(L"C:\\p\\setup.exe", L"C:\\t\\P",
                                     L"C:\\t\\setup.exe", too_long.c_str(),
                                     buffer.data(), kCommandLineChars));
  EXPECT_EQ(buffer[0], L'\0');
}

TEST(SetupCommandLineTest, ReferralCodeFromTheStubName) {
  struct Case {
    const wchar_t* stub_path;
    const wchar_t* code;  // null: none
  } const cases[] = {
      {L"C:\\Users\\u\\Downloads\\Installer-abc123 (2).exe", L"ABC123"},
      {L"C:\\Users\\u\\Downloads\\Installer-spring-deal.exe", L"spring-deal"},
      {L"C:\\Users\\u\\Downloads\\Installer-deal.exe", nullptr},
      {L"C:\\Users\\u\\Downloads\\Installer-spring-d3al.exe", nullptr},
      {L"C:\\Users\\u\\Downloads\\", nullptr},
      {L"C:\\Users\\u\\Downloads\\-deal.exe", nullptr},
      {L"Installer-ABC123.exe", L"ABC123"},
      {L"Installer-aBc123 ().exe", L"ABC123"},
      {L"Installer-abc123  (17).exe", L"ABC123"},
      {L"Installer-abc123 (17) .exe", nullptr},
      {L"Installer-abc123 (x).exe", nullptr},
      {L"Installer-abc1234.exe", nullptr},
      {L"Installer-ab1234.exe", nullptr},
      {L"Installer-123abc.exe", nullptr},
      {L"Installer-Spring-Deal", L"Spring-Deal"},
      {L"a-b-spring-deal (3).exe", L"spring-deal"},
      {L"Installer-spring-deal.tar.exe", nullptr},
      {L".exe", nullptr},
      {L"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stub_path ? c.stub_path : L"(null)"));
    wchar_t code[kReferralCodeMaxLength + 1] = L"#";
    EXPECT_EQ(ReferralCodeFromStubName(c.stub_path, code, std::size(code)),
              c.code != nullptr);
    EXPECT_EQ(std::wstring(code), c.code ? c.code : L"");
  }
}

TEST(SetupCommandLineTest, ReferralCodesAndNamesHaveTheirLimits) {
  wchar_t code[kReferralCodeMaxLength + 1];
  const std::wstring longest =
      L"x-" + std::wstring(63, L'a') + L"-" + std::wstring(63, L'b') + L".exe";
  EXPECT_TRUE(ReferralCodeFromStubName(longest.c_str(), code, std::size(code)));
  EXPECT_EQ(std::wstring(code).size(), kReferralCodeMaxLength);
  const std::wstring too_long =
      L"x-" + std::wstring(64, L'a') + L"-" + std::wstring(63, L'b') + L".exe";
  EXPECT_FALSE(
      ReferralCodeFromStubName(too_long.c_str(), code, std::size(code)));
  // A name that does not fit 260 characters gives no code.
  const std::wstring long_name =
      L"C:\\" + std::wstring(255, L'x') + L"-abc123.exe";
  EXPECT_FALSE(
      ReferralCodeFromStubName(long_name.c_str(), code, std::size(code)));
  EXPECT_TRUE(ReferralCodeFromStubName(
      (L"C:\\" + std::wstring(248, L'x') + L"-abc123").c_str(), code,
      std::size(code)));
}

}  // namespace
}  // namespace launchling
