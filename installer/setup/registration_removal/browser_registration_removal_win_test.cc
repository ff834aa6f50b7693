#include "installer/setup/registration_removal/browser_registration_removal_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/install/install_identity_win.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/testing/registry_test_util.h"
#include "installer/util/testing/shell_keys_lock_win.h"
#include "installer/util/work_items/registry_key_backup.h"
#include "installer/util/work_items/registry_util.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteString;

constexpr wchar_t kTarget[] = L"C:\\Program Files\\nimbrook\\Kestrav\\App";
constexpr wchar_t kOtherClientCommand[] = L"\"C:\\Other\\other.exe\"";
constexpr wchar_t kOtherMailCommand[] = L"\"C:\\Other\\mail.exe\" %1";
constexpr wchar_t kUserSuffix[] = L".removaltest";
constexpr wchar_t kClasses[] = L"Software\\Classes\\";
constexpr wchar_t kClients[] = L"Software\\Clients\\StartMenuInternet";
constexpr wchar_t kDefaultUserClients[] =
    L".DEFAULT\\Software\\Clients\\StartMenuInternet";
constexpr wchar_t kAppPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kestrav.exe";

std::wstring Classes(std::wstring_view name) {
  return kClasses + std::wstring(name);
}

kit::PathName Program() {
  return kit::PathName(kTarget).Append(L"kestrav.exe");
}

// A key read back as text: its value, or "(none)".
std::wstring DefaultValue(HKEY root, const std::wstring& path) {
  kit::RegistryKey key(root, path, KEY_QUERY_VALUE);
  std::wstring value;
  if (key.ReadValue(L"", &value) != ERROR_SUCCESS) return L"(none)";
  return value;
}

enum class Fate {
  kStays,
  kGoes,
  // Only a removal under HKLM touches the values new users start with.
  kGoesUnderMachine,
};

// One value of the registry fixture. Rows under HKEY_USERS are written in
// every run; the others under the run's root.
struct Row {
  bool default_user;
  std::wstring key;
  std::wstring name;
  std::wstring data;
  Fate fate;
  // Under HKLM, the data the value holds afterwards instead of going.
  std::wstring restored;
};

// This browser's registration with `suffix`, beside a foreign browser's and
// Windows' own entries.
std::vector<Row> FixtureRows(const std::wstring& suffix) {
  const std::wstring command = GetShellOpenCommand(Program());
  const std::wstring quoted = L"\"" + Program().value() + L"\"";
  const std::wstring prog_id = GetBrowserProgId(suffix);
  const std::wstring pdf_prog_id = GetPdfProgId(suffix);
  const std::wstring app = install_modes::GetBaseAppName() + suffix;
  const std::wstring app_id = install_modes::GetBaseAppId() + suffix;
  const std::wstring scheme =
      kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
  const std::wstring client = std::wstring(kClients) + L"\\" + app;
  const std::wstring open = L"\\shell\\open\\command";
  const Fate goes = Fate::kGoes;
  const Fate stays = Fate::kStays;
  return {
      {false, Classes(prog_id), L"", L"Kestrav HTML Document", goes, L""},
      {false, Classes(prog_id) + open, L"", command, goes, L""},
      {false, Classes(pdf_prog_id) + open, L"", command, stays, L""},
      {false, Classes(app_id) + L"\\Application", L"ApplicationName",
       L"Kestrav", goes, L""},
      {false, Classes(scheme), L"URL Protocol", L"", goes, L""},
      {false, Classes(scheme) + open, L"", command, goes, L""},
      {false, GetClsidRegistryPath() + L"\\LocalServer32", L"", quoted, goes,
       L""},
      {false, client + open, L"", quoted, goes, L""},
      {false, client + L"\\Capabilities", L"ApplicationName", app, goes, L""},
      {false, kClients, L"", app, goes, L""},
      {false, std::wstring(kClients) + L"\\Other.exe" + open, L"",
       kOtherClientCommand, stays, L""},
      {true, kDefaultUserClients, L"", app, Fate::kGoesUnderMachine, L""},
      {true, std::wstring(kDefaultUserClients) + L"\\Other.exe", L"", L"Other",
       stays, L""},
      {false, L"Software\\RegisteredApplications", app,
       client + L"\\Capabilities", goes, L""},
      {false, L"Software\\RegisteredApplications", L"Other",
       L"Software\\Other\\Capabilities", stays, L""},
      {false, Classes(L"Applications\\kestrav.exe") + open, L"", command, goes,
       L""},
      {false, kAppPath, L"", Program().value(), goes, L""},
      {false, Classes(L".html"), L"", prog_id, goes, L"htmlfile"},
      {false, Classes(L".html\\OpenWithList\\kestrav.exe"), L"", L"", goes,
       L""},
      {false, Classes(L".html\\OpenWithList\\other.exe"), L"", L"", stays, L""},
      {false, Classes(L".html\\OpenWithProgids"), prog_id, L"", goes, L""},
      {false, Classes(L".html\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, Classes(L".htm"), L"", L"OtherHTML", stays, L""},
      {false, Classes(L".htm\\OpenWithProgids"), prog_id, L"", goes, L""},
      {false, Classes(L".htm\\OpenWithProgids"), L"OtherHTML", L"", stays, L""},
      // No "xhtmlfile" to give ".xhtml" back to.
      {false, Classes(L".xhtml"), L"", prog_id, goes, L""},
      {false, Classes(L".xhtml\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, Classes(L".webp"), L"", prog_id, goes, L""},
      {false, Classes(L".webp\\OpenWithProgids"), L"OtherHTML", L"", stays,
       L""},
      {false, Classes(L".pdf"), L"", pdf_prog_id, goes, L""},
      {false, Classes(L".pdf\\OpenWithProgids"), pdf_prog_id, L"", goes, L""},
      {false, Classes(L".pdf\\OpenWithProgids"), L"OtherPDF", L"", stays, L""},
      {false, Classes(L"http"), L"URL Protocol", L"", goes, L""},
      {false, Classes(L"http") + open, L"", command, goes, L""},
      {false, Classes(L"mailto"), L"URL Protocol", L"", stays, L""},
      {false, Classes(L"mailto") + open, L"", kOtherMailCommand, stays, L""},
      {false, Classes(L"htmlfile"), L"", L"HTML Document", stays, L""},
  };
}

// Holds the shell's registration keys and the updater's for the test, and
// puts every key it may change back as it found it.
class BrowserRegistrationRemovalTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    for (const auto& [root, path] : WatchedKeys()) {
      auto backup = std::make_unique<RegistryKeyBackup>();
      ASSERT_TRUE(backup->Initialize(root, path, 0));
      backups_.push_back(std::move(backup));
    }
    Clear();
  }

  void TearDown() override {
    Clear();
    const auto keys = WatchedKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_TRUE(backups_[i]->WriteTo(keys[i].first, keys[i].second, 0));
    }
  }

  // Every key a removal with the test's suffixes may change.
  static std::vector<std::pair<HKEY, std::wstring>> WatchedKeys() {
    std::vector<std::wstring> paths = {
        kClients,
        L"Software\\RegisteredApplications",
        kAppPath,
        Classes(L"Applications\\kestrav.exe"),
        Classes(L".pdf"),
        Classes(L".crx"),
        Classes(L"htmlfile"),
        Classes(L"xhtmlfile"),
        Classes(kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme())),
        GetClsidRegistryPath(),
        L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Kestrav",
    };
    std::wstring new_style;
    GetNewStyleUserSuffix(&new_style);
    for (const std::wstring& suffix :
         {std::wstring(kUserSuffix), std::wstring(), new_style}) {
      paths.push_back(Classes(GetBrowserProgId(suffix)));
      paths.push_back(Classes(GetPdfProgId(suffix)));
      paths.push_back(Classes(install_modes::GetBaseAppId() + suffix));
      paths.push_back(Classes(L"TreskonExt" + suffix));
    }
    for (const wchar_t* extension : kCandidateFileExtensions) {
      paths.push_back(Classes(extension));
    }
    for (const wchar_t* protocol : kCandidateProtocols) {
      paths.push_back(Classes(protocol));
    }
    std::vector<std::pair<HKEY, std::wstring>> keys;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      for (const std::wstring& path : paths) keys.emplace_back(root, path);
    }
    keys.emplace_back(HKEY_USERS, kDefaultUserClients);
    return keys;
  }

  static void Clear() {
    for (const auto& [root, path] : WatchedKeys()) {
      DeleteRegistryKey(root, path, 0);
    }
  }

  static void Write(HKEY root, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      ASSERT_TRUE(WriteString(row.default_user ? HKEY_USERS : root, 0, row.key,
                              row.name.c_str(), row.data))
          << kit::WideToUTF8(row.key);
    }
  }

  // The rows as a removal under `root` should leave them.
  static std::vector<Row> Remaining(HKEY root, std::vector<Row> rows) {
    std::vector<Row> left;
    for (Row& row : rows) {
      const bool machine = root == HKEY_LOCAL_MACHINE;
      if (machine && !row.restored.empty()) row.data = row.restored;
      const bool goes = row.fate == Fate::kGoes ||
                        (row.fate == Fate::kGoesUnderMachine && machine);
      if (!goes || (machine && !row.restored.empty())) left.push_back(row);
    }
    return left;
  }

  static std::string Dump() {
    std::string text;
    for (const auto& [root, path] : WatchedKeys()) {
      text += "== " + kit::WideToUTF8(path) + "\n" +
              test_support::DumpRegistryTree(root, path, 0);
    }
    return text;
  }

  test_support::ShellKeysLock shell_lock_;
  install_modes::test_support::UpdaterKeysLock updater_lock_;
  kit::test_support::ScratchDir system_temp_;
  kit::ScopedPathOverride system_temp_override_{
      kit::GetPathLookup(), kit::PATH_SYSTEM_TEMP, system_temp_.path()};
  std::vector<std::unique_ptr<RegistryKeyBackup>> backups_;
};

TEST_F(BrowserRegistrationRemovalTest, RemovesExactlyThisBrowsersEntries) {
  struct Case {
    HKEY root;
    bool system_level;
    const wchar_t* suffix;
  };
  for (const Case& c : {Case{HKEY_CURRENT_USER, false, kUserSuffix},
                        Case{HKEY_LOCAL_MACHINE, true, L""}}) {
    SCOPED_TRACE(c.system_level ? "machine" : "user");
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", c.system_level);
    const std::vector<Row> rows = FixtureRows(c.suffix);
    Clear();
    Write(c.root, Remaining(c.root, rows));
    const std::string expected = Dump();
    Clear();
    Write(c.root, rows);
    const std::string before = Dump();

    kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
    RemoveBrowserRegistrationAt(kit::PathName(kTarget), c.system_level, c.root,
                                c.suffix);

    EXPECT_EQ(Dump(), expected);
    EXPECT_NE(Dump(), before);
    const bool machine = c.root == HKEY_LOCAL_MACHINE;
    for (const char* extension : {".webp", ".pdf"}) {
      EXPECT_EQ(
          log.text().find(std::string("No known replacement ProgID for ") +
                          extension + " files.") != std::string::npos,
          machine)
          << log.text();
    }
    EXPECT_EQ(log.text().find("Failed to restore"), std::string::npos);
  }
}

TEST_F(BrowserRegistrationRemovalTest, DefaultNamingAnotherClientStays) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const std::wstring ours =
      std::wstring(kClients) + L"\\" + install_modes::GetBaseAppName();
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0,
                          ours + L"\\shell\\open\\command", L"",
                          L"\"" + Program().value() + L"\""));
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kClients, L"", L"Other.exe"));
  ASSERT_TRUE(
      WriteString(HKEY_USERS, 0, kDefaultUserClients, L"", L"Other.exe"));
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), true, HKEY_LOCAL_MACHINE,
                              L"");

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, 0, ours));
  EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, kClients), L"Other.exe");
  EXPECT_EQ(DefaultValue(HKEY_USERS, kDefaultUserClients), L"Other.exe");
}

// A user-level run without a suffix shares the ProgId's name with a
// system-level install: the file types then belong to that install.
TEST_F(BrowserRegistrationRemovalTest, FileTypesOfASystemInstallStay) {
  struct Case {
    bool machine_prog_id;
    const wchar_t* suffix;
    bool stays;
  };
  const Case cases[] = {
      {true, L"", true},
      {false, L"", false},
      {true, kUserSuffix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.machine_prog_id << " " << kit::WideToUTF8(c.suffix));
    Clear();
    if (c.machine_prog_id) {
      ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0,
                              Classes(GetBrowserProgId(L"")), L"", L"x"));
    }
    const std::wstring prog_id = GetBrowserProgId(c.suffix);
    const std::wstring pdf_prog_id = GetPdfProgId(c.suffix);
    ASSERT_TRUE(
        WriteString(HKEY_CURRENT_USER, 0, Classes(L".html"), L"", prog_id));
    ASSERT_TRUE(
        WriteString(HKEY_CURRENT_USER, 0, Classes(L".pdf"), L"", pdf_prog_id));

    RemoveBrowserRegistrationAt(kit::PathName(kTarget), false,
                                HKEY_CURRENT_USER, c.suffix);

    EXPECT_EQ(DefaultValue(HKEY_CURRENT_USER, Classes(L".html")),
              c.stays ? prog_id : L"(none)");
    EXPECT_EQ(DefaultValue(HKEY_CURRENT_USER, Classes(L".pdf")),
              c.stays ? pdf_prog_id : L"(none)");
  }
}

TEST_F(BrowserRegistrationRemovalTest, SystemLevelRemovesServicesAndTracing) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const kit::PathName state_dir = system_temp_.Append(
      std::wstring(L"Kestrav") +
      install_modes::GetInstallMode().install_suffix + L"Tracing");
  const kit::PathName other_dir = system_temp_.Append(L"KestravOtherTracing");
  for (const kit::PathName& dir : {state_dir, other_dir}) {
    ASSERT_TRUE(::CreateDirectoryW(dir.value().c_str(), nullptr));
    ASSERT_TRUE(
        ::CreateDirectoryW(dir.Append(L"sessions").value().c_str(), nullptr));
  }
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), true, HKEY_LOCAL_MACHINE,
                              L"");

  EXPECT_FALSE(kit::PathExists(state_dir));
  EXPECT_TRUE(kit::PathExists(other_dir));
  const std::string text = log.text();
  EXPECT_NE(text.find("Deleted elevated_tracing_service state in " +
                      kit::WideToUTF8(state_dir.value())),
            std::string::npos)
      << text;
  // This prefix has neither service, so both removals fail and say so.
  for (const std::wstring& service :
       {GetElevationServiceName(), GetTracingServiceName()}) {
    EXPECT_NE(text.find("Failed to delete " + kit::WideToUTF8(service)),
              std::string::npos)
        << text;
  }
}

TEST_F(BrowserRegistrationRemovalTest, UserLevelLeavesServicesAlone) {
  const kit::PathName state_dir = system_temp_.Append(
      std::wstring(L"Kestrav") +
      install_modes::GetInstallMode().install_suffix + L"Tracing");
  ASSERT_TRUE(::CreateDirectoryW(state_dir.value().c_str(), nullptr));
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), false, HKEY_CURRENT_USER,
                              kUserSuffix);

  EXPECT_TRUE(kit::PathExists(state_dir));
  EXPECT_EQ(log.text().find("Failed to delete"), std::string::npos)
      << log.text();
}

TEST_F(BrowserRegistrationRemovalTest, LegacyCrxAssociationGoes) {
  std::wstring new_style;
  ASSERT_TRUE(GetNewStyleUserSuffix(&new_style));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const std::wstring& suffix : {std::wstring(), new_style}) {
      ASSERT_TRUE(WriteString(root, 0, Classes(L"TreskonExt" + suffix), L"",
                              L"Extension"));
    }
    ASSERT_TRUE(WriteString(root, 0, Classes(L".crx"), L"", L"OtherExt"));
  }

  // Nothing is registered for the program, so its suffix is the new style.
  RemoveLegacyCrxAssociation(Program());

  EXPECT_FALSE(
      KeyExists(HKEY_LOCAL_MACHINE, 0, Classes(L"TreskonExt" + new_style)));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, 0, Classes(L"TreskonExt")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, Classes(L"TreskonExt")));
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, 0, Classes(L"TreskonExt" + new_style)));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    EXPECT_FALSE(KeyExists(root, 0, Classes(L".crx")));
  }
}

TEST_F(BrowserRegistrationRemovalTest, EventLogSourceGoes) {
  const std::wstring sources =
      L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, sources + L"Kestrav",
                          L"EventMessageFile", L"x.dll"));

  UnregisterEventLogProvider();

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, 0, sources + L"Kestrav"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, 0, sources));
}

TEST(DeleteClassesKeyTest, EmptyNameEndsTheProcess) {
  EXPECT_DEATH(DeleteClassesKey(HKEY_CURRENT_USER, L""), "name.empty");
}

}  // namespace
}  // namespace installer
