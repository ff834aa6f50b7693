#include "installer/util/registration/registration_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"

namespace installer {
namespace {

using install_modes::test_support::UseInstallDetails;

constexpr wchar_t kWineSuffix[] = L".ZUKU7DOIX7E2ZZPG4ONZVKN5BY";
constexpr wchar_t kUserProgram[] =
    L"C:\\users\\u\\AppData\\Local\\nimbrook\\Kestrav\\Application\\"
    L"kestrav.exe";
constexpr wchar_t kSystemProgram[] =
    L"C:\\Program Files\\nimbrook\\Kestrav-Beta\\Application\\kestrav.exe";

// One entry as "key | value name | data | removal"; a number reads "#n".
std::vector<std::wstring> Rows(const RegistrationEntryList& list) {
  std::vector<std::wstring> rows;
  for (const auto& entry : list) {
    std::wstring row =
        entry->key_path() + L" | " + entry->value_name() + L" | " +
        (entry->is_string() ? entry->string_data()
                            : L"#" + std::to_wstring(entry->dword_data()));
    if (entry->removal() == EntryRemoval::Value) row += L" | remove value";
    if (entry->removal() == EntryRemoval::Key) row += L" | remove key";
    rows.push_back(row);
  }
  return rows;
}

BrowserShellTexts Texts(const std::wstring& aumid) {
  return {L"Kestrav", L"Access the Internet", L"Nimbrook Inc",
          L"Long description", aumid};
}

TEST(RegistrationEntryTest, ProgIdEntriesSkipEmptyFields) {
  UseInstallDetails(install_modes::kStableIndex, L"");
  ProgIdInfo info;
  info.prog_id = L"P";
  info.file_type_name = L"T";
  info.file_type_icon_path = L"C:\\i.exe";
  info.file_type_icon_index = -3;
  info.open_command = L"O";
  RegistrationEntryList list;
  BuildProgIdEntries(info, &list);
  EXPECT_EQ(Rows(list),
            (std::vector<std::wstring>{
                L"Software\\Classes\\P |  | T",
                L"Software\\Classes\\P\\DefaultIcon |  | "
                L"C:\\i.exe,-3",
                L"Software\\Classes\\P\\shell\\open\\command |  | O",
            }));
}

TEST(RegistrationEntryTest, BrowserProgIdsOfUserLevelStable) {
  UseInstallDetails(install_modes::kStableIndex, L"");
  RegistrationEntryList list;
  BuildProgIdRegistrationEntries(kit::PathName(kUserProgram), kWineSuffix,
                                 Texts(L"Kestrav.ZUKU7DOIX7E2ZZPG4ONZVKN5BY"),
                                 &list);
  const std::wstring program = kUserProgram;
  const std::wstring open = L"\"" + program + L"\" --single-argument %1";
  std::vector<std::wstring> expected;
  struct ProgId {
    std::wstring name;
    std::wstring type;
    int icon;
  };
  for (const ProgId& p : {
           ProgId{L"KstrvHTML.ZUKU7DOIX7E2ZZPG4ONZVKN5BY",
                  L"Kestrav HTML Document", 0},
           ProgId{L"KstrvFile", L"Kestrav HTML Document", 10},
           ProgId{L"KstrvPDF.ZUKU7DOIX7E2ZZPG4ONZVKN5BY",
                  L"Kestrav PDF Document", 0},
       }) {
    const std::wstring k = L"Software\\Classes\\" + p.name;
    expected.insert(
        expected.end(),
        {k + L" |  | " + p.type,
         k + L"\\DefaultIcon |  | " + program + L"," + std::to_wstring(p.icon),
         k + L"\\shell\\open\\command |  | " + open,
         k + L" | AppUserModelId | Kestrav.ZUKU7DOIX7E2ZZPG4ONZVKN5BY",
         k + L"\\Application | AppUserModelId | "
             L"Kestrav.ZUKU7DOIX7E2ZZPG4ONZVKN5BY",
         k + L"\\Application | ApplicationIcon | " + program + L",0",
         k + L"\\Application | ApplicationName | Kestrav",
         k + L"\\Application | ApplicationDescription | Access the Internet",
         k + L"\\Application | ApplicationCompany | Nimbrook Inc"});
  }
  EXPECT_EQ(Rows(list), expected);
}

TEST(RegistrationEntryTest, BrowserProgIdsOfSystemLevelBeta) {
  UseInstallDetails(install_modes::kBetaIndex, L"beta", true);
  RegistrationEntryList list;
  BuildProgIdRegistrationEntries(kit::PathName(kSystemProgram), L"",
                                 Texts(L"KestravBeta"), &list);
  const std::vector<std::wstring> rows = Rows(list);
  ASSERT_EQ(rows.size(), 27u);
  const std::wstring program = kSystemProgram;
  EXPECT_EQ(rows[0],
            L"Software\\Classes\\KstrvBHTML |  | Kestrav Beta HTML Document");
  EXPECT_EQ(rows[2],
            L"Software\\Classes\\KstrvBHTML\\shell\\open\\command |  "
            L"| \"" +
                program + L"\" --single-argument %1");
  EXPECT_EQ(rows[5],
            L"Software\\Classes\\KstrvBHTML\\Application | "
            L"ApplicationIcon | " +
                program + L",9");
  EXPECT_EQ(rows[9],
            L"Software\\Classes\\KstrvBFile |  | Kestrav Beta HTML Document");
  EXPECT_EQ(rows[10], L"Software\\Classes\\KstrvBFile\\DefaultIcon |  | " +
                          program + L",11");
  EXPECT_EQ(rows[18],
            L"Software\\Classes\\KstrvBPDF |  | Kestrav Beta PDF Document");
  EXPECT_EQ(rows[21],
            L"Software\\Classes\\KstrvBPDF | AppUserModelId | "
            L"KestravBeta");
}

TEST(RegistrationEntryTest, GenericFileIconPerChannel) {
  struct Case {
    size_t mode;
    const wchar_t* channel;
    const wchar_t* icon_row;
  };
  const Case cases[] = {
      {install_modes::kStableIndex, L"",
       L"Software\\Classes\\KstrvFile\\DefaultIcon |  | C:\\p\\k.exe,10"},
      {install_modes::kBetaIndex, L"beta",
       L"Software\\Classes\\KstrvBFile\\DefaultIcon |  | C:\\p\\k.exe,11"},
      {install_modes::kDevIndex, L"dev",
       L"Software\\Classes\\KstrvDFile\\DefaultIcon |  | C:\\p\\k.exe,12"},
      {install_modes::kNightlyIndex, L"nightly",
       L"Software\\Classes\\KstrvSFile\\DefaultIcon |  | C:\\p\\k.exe,13"},
  };
  for (const Case& c : cases) {
    UseInstallDetails(c.mode, c.channel);
    RegistrationEntryList list;
    BuildProgIdRegistrationEntries(kit::PathName(L"C:\\p\\k.exe"), L".s",
                                   Texts(L""), &list);
    // Without an app user model id each ProgId has seven rows.
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(Rows(list)[8], c.icon_row);
  }
}

TEST(RegistrationEntryTest, FileAssociationsOfUserLevelStable) {
  UseInstallDetails(install_modes::kStableIndex, L"");
  RegistrationEntryList list;
  BuildFileAssociationEntries(kit::PathName(kUserProgram), kWineSuffix, &list);
  const std::wstring h = L"KstrvHTML.ZUKU7DOIX7E2ZZPG4ONZVKN5BY";
  const std::wstring c = L"Software\\Classes\\";
  const std::wstring o = L"\\OpenWithProgids | ";
  const std::wstring a =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kestrav.exe";
  EXPECT_EQ(
      Rows(list),
      (std::vector<std::wstring>{
          a + L" |  | " + kUserProgram,
          a + L" | Path | "
              L"C:\\users\\u\\AppData\\Local\\nimbrook\\Kestrav\\Application",
          c + L".htm" + o + h + L" | ",
          c + L".html" + o + h + L" | ",
          c + L".mhtml" + o + h + L" | ",
          c + L".shtml" + o + h + L" | ",
          c + L".svg" + o + L"KstrvFile | ",
          c + L".xht" + o + h + L" | ",
          c + L".xhtml" + o + h + L" | ",
          c + L".webp" + o + h + L" | ",
          c + L".pdf" + o + L"KstrvFile | ",
          c + L".pdf" + o + h + L" |  | remove value",
      }));
}

std::vector<std::wstring> AppRegistrationRows(
    const std::wstring& program, const std::wstring& suffix,
    const std::wstring& app_name, const std::wstring& html, int icon_index,
    const std::wstring& file, const std::wstring& pdf,
    const std::wstring& scheme) {
  const std::wstring s =
      L"Software\\Clients\\StartMenuInternet\\" + app_name + suffix;
  const std::wstring caps = s + L"\\Capabilities";
  const std::wstring q = L"\"" + program + L"\"";
  const std::wstring icon = program + L"," + std::to_wstring(icon_index);
  std::vector<std::wstring> rows = {
      s + L" |  | Kestrav",
      s + L"\\shell\\open\\command |  | " + q,
      s + L"\\DefaultIcon |  | " + icon,
      s + L"\\InstallInfo | ReinstallCommand | " + q +
          L" --make-default-browser",
      s + L"\\InstallInfo | HideIconsCommand | " + q + L" --hide-icons",
      s + L"\\InstallInfo | ShowIconsCommand | " + q + L" --show-icons",
      s + L"\\InstallInfo | IconsVisible | #1",
      L"Software\\RegisteredApplications | " + app_name + suffix + L" | " +
          caps,
      caps + L" | ApplicationDescription | Long description",
      caps + L" | ApplicationIcon | " + icon,
      caps + L" | ApplicationName | Kestrav",
      caps + L"\\Startmenu | StartMenuInternet | " + app_name + suffix,
  };
  for (const wchar_t* extension : {L".htm", L".html", L".mhtml", L".shtml",
                                   L".svg", L".xht", L".xhtml", L".webp"}) {
    rows.push_back(caps + L"\\FileAssociations | " + extension + L" | " +
                   (std::wstring(extension) == L".svg" ? file : html));
  }
  rows.push_back(caps + L"\\FileAssociations | .pdf | " + pdf);
  for (const wchar_t* protocol :
       {L"http", L"https", L"irc", L"mailto", L"mms", L"news", L"nntp", L"sms",
        L"smsto", L"snews", L"tel", L"urn", L"webcal"}) {
    rows.push_back(caps + L"\\URLAssociations | " + protocol + L" | " + html);
  }
  if (!scheme.empty()) {
    rows.push_back(caps + L"\\URLAssociations | " + scheme + L" | " + html);
  }
  return rows;
}

TEST(RegistrationEntryTest, AppRegistrationOfUserLevelStable) {
  UseInstallDetails(install_modes::kStableIndex, L"");
  RegistrationEntryList list;
  BuildAppRegistrationEntries(kit::PathName(kUserProgram), kWineSuffix,
                              Texts(L""), &list);
  EXPECT_EQ(list.size(), 35u);
  EXPECT_EQ(Rows(list),
            AppRegistrationRows(
                kUserProgram, kWineSuffix, L"Kestrav",
                L"KstrvHTML.ZUKU7DOIX7E2ZZPG4ONZVKN5BY", 0, L"KstrvFile",
                L"KstrvPDF.ZUKU7DOIX7E2ZZPG4ONZVKN5BY", L"kestrav-browser"));
}

TEST(RegistrationEntryTest, AppRegistrationOfSystemLevelBeta) {
  UseInstallDetails(install_modes::kBetaIndex, L"beta", true);
  RegistrationEntryList list;
  BuildAppRegistrationEntries(kit::PathName(kSystemProgram), L"", Texts(L""),
                              &list);
  EXPECT_EQ(Rows(list),
            AppRegistrationRows(kSystemProgram, L"", L"Kestrav Beta",
                                L"KstrvBHTML", 9, L"KstrvBFile", L"KstrvBPDF",
                                L"kestrav-browser-beta"));
}

TEST(RegistrationEntryTest, DirectLaunchScheme) {
  UseInstallDetails(install_modes::kBetaIndex, L"beta", true);
  RegistrationEntryList list;
  BuildDirectLaunchSchemeEntries(kit::PathName(kSystemProgram), &list);
  const std::wstring k = L"Software\\Classes\\kestrav-browser-beta";
  EXPECT_EQ(Rows(list),
            (std::vector<std::wstring>{
                k + L" |  | URL:kestrav-browser-beta",
                k + L" | URL Protocol | ",
                k + L"\\shell\\open\\command |  | \"" +
                    std::wstring(kSystemProgram) + L"\" --single-argument %1",
            }));
}

TEST(RegistrationEntryTest, ModeWithoutSchemeHasNoSchemeEntries) {
  static install_modes::InstallMode mode =
      install_modes::kInstallModes[install_modes::kStableIndex];
  mode.direct_launch_url_scheme = "";
  auto details = std::make_unique<install_modes::InstallDetails>();
  details->set_mode(&mode);
  details->set_channel(L"");
  install_modes::SetInstallDetails(std::move(details));

  RegistrationEntryList scheme;
  BuildDirectLaunchSchemeEntries(kit::PathName(kUserProgram), &scheme);
  EXPECT_TRUE(scheme.empty());

  RegistrationEntryList app;
  BuildAppRegistrationEntries(kit::PathName(kUserProgram), kWineSuffix,
                              Texts(L""), &app);
  EXPECT_EQ(Rows(app),
            AppRegistrationRows(kUserProgram, kWineSuffix, L"Kestrav",
                                L"KstrvHTML.ZUKU7DOIX7E2ZZPG4ONZVKN5BY", 0,
                                L"KstrvFile",
                                L"KstrvPDF.ZUKU7DOIX7E2ZZPG4ONZVKN5BY", L""));
}

TEST(RegistrationEntryTest, ProtocolEntries) {
  RegistrationEntryList list;
  BuildProtocolEntries(L"https", L"C:\\k.exe,0", L"\"C:\\k.exe\" -- %1", &list);
  const std::wstring k = L"Software\\Classes\\https";
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{
                            k + L" | URL Protocol | ",
                            k + L"\\DefaultIcon |  | C:\\k.exe,0",
                            k + L"\\shell\\open\\command |  | "
                                L"\"C:\\k.exe\" -- %1",
                            k + L"\\shell\\open\\ddeexec |  | ",
                            k + L"\\shell |  | open",
                        }));
}

TEST(RegistrationEntryTest, ProtocolCapabilities) {
  UseInstallDetails(install_modes::kStableIndex, L"");
  RegistrationEntryList list;
  BuildProtocolCapabilityEntries(kWineSuffix, {}, &list);
  EXPECT_TRUE(list.empty());
  BuildProtocolCapabilityEntries(
      kWineSuffix, {{L"https", L"H"}, {L"http", L"H"}, {L"mailto", L"M"}},
      &list);
  const std::wstring k =
      L"Software\\Clients\\StartMenuInternet\\"
      L"Kestrav.ZUKU7DOIX7E2ZZPG4ONZVKN5BY\\Capabilities\\URLAssociations";
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{
                            k + L" | http | H",
                            k + L" | https | H",
                            k + L" | mailto | M",
                        }));
}

}  // namespace
}  // namespace installer
