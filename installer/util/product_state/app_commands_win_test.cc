#include "installer/util/product_state/app_commands_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;

// Reading a collection needs no fixed key: each test reads its own key.
class AppCommandsReadTest : public ::testing::Test {
 protected:
  std::wstring Path(const std::wstring& command) const {
    return test_key_.path() + L"\\" + command;
  }
  kit::RegistryKey OpenCommands(REGSAM view = 0) const {
    kit::RegistryKey key;
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, test_key_.path(),
                         KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | view),
              ERROR_SUCCESS);
    return key;
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{L"AppCommands"};
};

TEST_F(AppCommandsReadTest, ReadsEachCommandWithItsFlags) {
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Path(L"b-cmd"), L"CommandLine",
                          L"\"C:\\p\\b.exe\" --x"));
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"b-cmd"), L"SendsPings", 1));
  // Any non-zero DWORD is set; a string or a missing value is clear.
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"b-cmd"), L"WebAccessible", 2));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Path(L"b-cmd"),
                          L"AutoRunOnOSUpgrade", L"1"));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Path(L"a-cmd"), L"CommandLine",
                          L"a.exe"));
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"a-cmd"), L"RunAsUser", 0));
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"a-cmd"), L"SendsPings", 0));

  AppCommands commands;
  ASSERT_TRUE(commands.Initialize(OpenCommands(), 0));

  ASSERT_EQ(commands.commands().size(), 2u);
  auto it = commands.commands().begin();
  EXPECT_EQ(it->first, L"a-cmd");
  EXPECT_EQ(it->second.command_id(), L"a-cmd");
  EXPECT_EQ(it->second.command_line(), L"a.exe");
  EXPECT_FALSE(it->second.sends_pings());
  EXPECT_FALSE(it->second.web_accessible());
  EXPECT_FALSE(it->second.auto_run_on_os_upgrade());
  EXPECT_FALSE(it->second.run_as_user());
  ++it;
  EXPECT_EQ(it->first, L"b-cmd");
  EXPECT_EQ(it->second.command_id(), L"b-cmd");
  EXPECT_EQ(it->second.command_line(), L"\"C:\\p\\b.exe\" --x");
  EXPECT_TRUE(it->second.sends_pings());
  EXPECT_TRUE(it->second.web_accessible());
  EXPECT_FALSE(it->second.auto_run_on_os_upgrade());
  EXPECT_FALSE(it->second.run_as_user());
}

TEST_F(AppCommandsReadTest, KeyWithoutCommandLineIsSkippedEvenWithFlags) {
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"flags-only"), L"SendsPings", 1));
  ASSERT_TRUE(
      WriteDword(HKEY_CURRENT_USER, 0, Path(L"wrong-type"), L"CommandLine", 7));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Path(L"good"), L"CommandLine",
                          L"g.exe"));
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

  AppCommands commands;
  ASSERT_TRUE(commands.Initialize(OpenCommands(), 0));

  ASSERT_EQ(commands.commands().size(), 1u);
  EXPECT_EQ(commands.commands().begin()->first, L"good");
  const std::string text = log.text();
  for (const char* name : {"flags-only", "wrong-type"}) {
    EXPECT_NE(text.find(std::string("Skipping over key \"") + name +
                        "\" as it does not appear to hold a product command."),
              std::string::npos)
        << text;
  }
  EXPECT_NE(text.find("Error reading CommandLine value from registry: 2\n"),
            std::string::npos)
      << text;
}

TEST_F(AppCommandsReadTest, EmptyKeyGivesAnEmptyCollection) {
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, Path(L"old"), L"CommandLine",
                          L"o.exe"));
  AppCommands commands;
  ASSERT_TRUE(commands.Initialize(OpenCommands(), 0));
  ASSERT_EQ(commands.commands().size(), 1u);

  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER, Path(L"old"));
  EXPECT_TRUE(commands.Initialize(OpenCommands(), 0));
  EXPECT_TRUE(commands.commands().empty());
}

TEST_F(AppCommandsReadTest, OnlyTheThreeViewChoicesAreAccepted) {
  ASSERT_TRUE(
      WriteString(HKEY_CURRENT_USER, 0, Path(L"c"), L"CommandLine", L"c.exe"));
  const struct {
    REGSAM view;
    bool accepted;
  } kCases[] = {
      {0, true},
      {KEY_WOW64_32KEY, true},
      {KEY_WOW64_64KEY, true},
      {KEY_WOW64_32KEY | KEY_WOW64_64KEY, false},
      {KEY_QUERY_VALUE, false},
  };
  for (const auto& c : kCases) {
    kit::test_support::ScopedLogCapture log;
    AppCommands commands;
    EXPECT_EQ(
        commands.Initialize(OpenCommands(c.accepted ? c.view : 0), c.view),
        c.accepted)
        << c.view;
    EXPECT_EQ(commands.commands().size(), c.accepted ? 1u : 0u) << c.view;
    EXPECT_EQ(
        log.text(),
        c.accepted ? "" : "Invalid wow64access supplied to AppCommands.\n")
        << c.view;
  }
}

TEST_F(AppCommandsReadTest, KeysThatAreNotOpenAreRefused) {
  kit::test_support::ScopedLogCapture log;
  const kit::RegistryKey closed;
  AppCommands commands;
  EXPECT_FALSE(commands.Initialize(closed, 0));
  AppCommand command(L"id", L"line");
  EXPECT_FALSE(command.Initialize(closed));
  EXPECT_EQ(command.command_line(), L"line");
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "Cannot initialize AppCommands from an invalid key.",
                "Cannot initialize an AppCommand from an invalid key."}));
}

TEST_F(AppCommandsReadTest, UnreadableCommandLineChangesNothing) {
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, Path(L"x"), L"SendsPings", 1));
  kit::RegistryKey key(HKEY_CURRENT_USER, Path(L"x"), KEY_QUERY_VALUE);
  ASSERT_TRUE(key.Valid());
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
  AppCommand command(L"x", L"before");
  EXPECT_FALSE(command.Initialize(key));
  EXPECT_EQ(command.command_line(), L"before");
  EXPECT_FALSE(command.sends_pings());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Error reading CommandLine value from registry: "
                             "2"}));
}

// Registering and removing commands writes the mode's own updater keys,
// which every test program of the run shares.
class AppCommandWorkItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kBetaIndex,
                                                   L"beta");
    commands_path_ = GetClientsKeyPath() + L"\\Commands";
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetClientsKeyPath());
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetClientsKeyPath());
    install_modes::SetInstallDetails(nullptr);
  }
  std::string Dump() const {
    return test_support::DumpRegistryTree(HKEY_CURRENT_USER, commands_path_,
                                          KEY_WOW64_32KEY);
  }
  // A command with every flag set and a neighbour, as an earlier install
  // left them.
  void WriteEarlierCommands() {
    const std::wstring path = GetAppCommandKeyPath(L"cmd");
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, path,
                            L"CommandLine", L"old.exe"));
    for (const wchar_t* flag : {L"SendsPings", L"WebAccessible",
                                L"AutoRunOnOSUpgrade", L"RunAsUser"}) {
      ASSERT_TRUE(
          WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, path, flag, 1));
    }
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                            GetAppCommandKeyPath(L"other"), L"CommandLine",
                            L"other.exe"));
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  std::wstring commands_path_;
};

TEST_F(AppCommandWorkItemsTest, KeyPathIsBelowTheClientsKey) {
  EXPECT_EQ(GetAppCommandKeyPath(L"on-os-upgrade"),
            GetClientsKeyPath() + L"\\Commands\\on-os-upgrade");
}

TEST_F(AppCommandWorkItemsTest, RegisteringWritesKeyLineAndFlagsInOrder) {
  AppCommand command(L"cmd", L"\"C:\\p\\setup.exe\" --on-os-upgrade");
  command.set_sends_pings(true);
  auto list = WorkItem::CreateWorkItemList();
  command.AddCreateAppCommandWorkItems(HKEY_CURRENT_USER, list.get());
  {
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    ASSERT_TRUE(list->Do());
    // Every item of a fresh key says what it did: the order they ran in.
    const std::string path = kit::WideToUTF8(GetAppCommandKeyPath(L"cmd"));
    std::vector<std::string> steps;
    for (const std::string& line : log.lines()) {
      if (line.find(path) != std::string::npos) steps.push_back(line);
    }
    const std::string absent = " does not exist.";
    EXPECT_EQ(
        steps,
        (std::vector<std::string>{
            "created " + path,
            "Successfully wrote value \"C:\\p\\setup.exe\" "
            "--on-os-upgrade into " +
                path,
            "Successfully wrote into " + path,
            "(delete value) Key: " + path + " or Value: WebAccessible" + absent,
            "(delete value) Key: " + path + " or Value: AutoRunOnOSUpgrade" +
                absent,
            "(delete value) Key: " + path + " or Value: RunAsUser" + absent,
        }));
  }

  kit::RegistryKey key(HKEY_CURRENT_USER, GetAppCommandKeyPath(L"cmd"),
                       KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  AppCommand read;
  ASSERT_TRUE(read.Initialize(key));
  EXPECT_EQ(read.command_line(), command.command_line());
  EXPECT_TRUE(read.sends_pings());
  EXPECT_FALSE(read.web_accessible());
  EXPECT_FALSE(read.auto_run_on_os_upgrade());
  EXPECT_FALSE(read.run_as_user());
}

TEST_F(AppCommandWorkItemsTest, ReRegisteringDropsClearedFlagsAndRollsBack) {
  WriteEarlierCommands();
  const std::string before = Dump();
  AppCommand command(L"cmd", L"new.exe");
  command.set_run_as_user(true);
  auto list = WorkItem::CreateWorkItemList();
  command.AddCreateAppCommandWorkItems(HKEY_CURRENT_USER, list.get());
  ASSERT_TRUE(list->Do());

  kit::RegistryKey commands_key(
      HKEY_CURRENT_USER, commands_path_,
      KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  AppCommands commands;
  ASSERT_TRUE(commands.Initialize(commands_key, KEY_WOW64_32KEY));
  ASSERT_EQ(commands.commands().size(), 2u);
  const AppCommand& read = commands.commands().at(L"cmd");
  EXPECT_EQ(read.command_line(), L"new.exe");
  EXPECT_FALSE(read.sends_pings());
  EXPECT_FALSE(read.web_accessible());
  EXPECT_FALSE(read.auto_run_on_os_upgrade());
  EXPECT_TRUE(read.run_as_user());

  list->Rollback();
  EXPECT_EQ(Dump(), before);
}

TEST_F(AppCommandWorkItemsTest, RemovingDeletesTheKeyAndRollsBack) {
  WriteEarlierCommands();
  const std::string before = Dump();
  auto list = WorkItem::CreateWorkItemList();
  AppCommand(L"cmd", L"")
      .AddDeleteAppCommandWorkItems(HKEY_CURRENT_USER, list.get());
  ASSERT_TRUE(list->Do());
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetAppCommandKeyPath(L"cmd")));
  EXPECT_TRUE(install_modes::test_support::KeyExists(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetAppCommandKeyPath(L"other")));

  list->Rollback();
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace installer
