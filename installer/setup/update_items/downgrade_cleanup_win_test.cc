#include "installer/setup/update_items/downgrade_cleanup_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/test_programs_win.h"

namespace installer {
namespace {

using install_modes::test_support::WriteString;

class DowngradeCleanupTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    InitializeState({});
  }
  static void Record(const wchar_t* threshold, const std::wstring& command) {
    if (threshold) {
      ASSERT_TRUE(WriteString(
          HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(),
          L"CleanInstallRequiredForVersionBelow", threshold));
    }
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                            GetClientStateKeyPath(), L"DowngradeCleanupCommand",
                            command));
  }
  // The template this version records, for the setup program as built.
  std::wstring SetupTemplate() {
    return BuildDowngradeCleanupCommand(kit::PathName(KESTRAV_SETUP_PROGRAM),
                                        state_);
  }
  // A child that exits with `exit_code` whatever it is asked.
  static std::wstring ExitingWith(int exit_code) {
    return L"\"" + kit::test_support::ExitCodeProgramPath().value() + L"\" " +
           std::to_wstring(exit_code) + L" $1 $2";
  }
};

TEST_F(DowngradeCleanupTest, TheTemplateCarriesTheRunsSwitches) {
  const kit::PathName setup(L"C:\\Program Files\\K\\1.0\\Installer\\setup.exe");
  EXPECT_EQ(BuildDowngradeCleanupCommand(setup, state_),
            L"\"C:\\Program Files\\K\\1.0\\Installer\\setup.exe\" "
            L"--cleanup-for-downgrade-version=$1 "
            L"--cleanup-for-downgrade-operation=$2");
  test_support::StateOptions options;
  options.mode_index = install_modes::kBetaIndex;
  options.system_level = true;
  options.verbose_logging = true;
  InitializeState(options);
  EXPECT_EQ(BuildDowngradeCleanupCommand(setup, state_),
            L"\"C:\\Program Files\\K\\1.0\\Installer\\setup.exe\" "
            L"--cleanup-for-downgrade-version=$1 "
            L"--cleanup-for-downgrade-operation=$2 --tresk-beta "
            L"--system-level --verbose-logging");
}

TEST_F(DowngradeCleanupTest, OnlyAThresholdAboveTheNewVersionAddsTheStep) {
  struct Case {
    const wchar_t* threshold;
    std::wstring command;
    bool added;
    const char* error;
  };
  const std::wstring good = ExitingWith(67);
  const Case cases[] = {
      {L"2.0.0.0", good, false, ""},
      {L"2.0.0.1", good, true, ""},
      {L"3", good, true, ""},
      {L"1.9", good, false, ""},
      {nullptr, good, false, ""},
      {L"", good, false, ""},
      {L"not a version", good, false, ""},
      {L"3.0", L"", false, ""},
      {L"3.0", L"setup.exe --v=$1", false,
       "Unable to format the downgrade cleanup command \"setup.exe --v=$1\""},
      {L"3.0", L"setup.exe --v=$1 --o=$1", false,
       "Unable to format the downgrade cleanup command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.threshold ? c.threshold : L"(none)"));
    RemoveProductKeys();
    Record(c.threshold, c.command);
    kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
    auto list = WorkItem::CreateWorkItemList();
    EXPECT_EQ(
        AddDowngradeCleanupItems(kit::VersionNumber("2.0.0.0"), list.get()),
        c.added);
    EXPECT_EQ(list->Describe().children.size(), c.added ? 1u : 0u);
    EXPECT_NE(log.text().find(c.error), std::string::npos) << log.text();
    if (!*c.error) {
      EXPECT_EQ(log.text(), "");
    }
  }
}

// The installed (newer) setup is asked with this setup's own switch: the
// clean-up answers 67, and a later failure has it revert with 69.
TEST_F(DowngradeCleanupTest, TheRealSetupCleansUpAndRevertsOnRollback) {
  Record(L"3.0", SetupTemplate());
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  auto list = WorkItem::CreateWorkItemList();
  ASSERT_TRUE(AddDowngradeCleanupItems(kit::VersionNumber("2.0"), list.get()));
  list->AddCallbackWorkItem([](const CallbackWorkItem&) { return false; },
                            [](const CallbackWorkItem&) {});
  EXPECT_FALSE(list->Do());
  list->Rollback();
  const std::string text = log.text();
  EXPECT_NE(text.find("Launching downgrade cleanup process: \"" +
                      kit::WideToUTF8(KESTRAV_SETUP_PROGRAM) +
                      "\" --cleanup-for-downgrade-version=2.0 "
                      "--cleanup-for-downgrade-operation=cleanup"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Downgrade cleanup process succeeded"), std::string::npos)
      << text;
  EXPECT_NE(text.find("--cleanup-for-downgrade-operation=revert"),
            std::string::npos);
  EXPECT_NE(text.find("Downgrade cleanup undo process succeeded"),
            std::string::npos)
      << text;
}

TEST_F(DowngradeCleanupTest, AnyOtherExitCodeFailsTheStep) {
  Record(L"3.0", ExitingWith(66));
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
  auto list = WorkItem::CreateWorkItemList();
  ASSERT_TRUE(AddDowngradeCleanupItems(kit::VersionNumber("2.0"), list.get()));
  EXPECT_FALSE(list->Do());
  EXPECT_NE(log.text().find("\" failed with exit code 66"), std::string::npos)
      << log.text();
  list->Rollback();
  EXPECT_NE(log.text().find("Downgrade cleanup undo process \""),
            std::string::npos)
      << log.text();
}

TEST_F(DowngradeCleanupTest, AProgramThatCannotStartFailsTheStep) {
  kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
  EXPECT_FALSE(RunDowngradeCleanup(L"\"C:\\no such dir\\setup.exe\" --x"));
  EXPECT_NE(log.text().find("Failed to launch child process \"\"C:\\no such "
                            "dir\\setup.exe\" --x\""),
            std::string::npos)
      << log.text();
}

TEST(DowngradeCleanupSwitchTest, StatusTable) {
  struct Case {
    const char* version;
    bool revert;
    InstallStatus expected;
  };
  const Case cases[] = {
      {"1.2.3.4", false, kDowngradeCleanupRequested},
      {"1.2.3.4", true, kDowngradeRevertRequested},
      {"", false, kDowngradeCleanupNoVersion},
      {"1..2", true, kDowngradeRevertNoVersion},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandleDowngradeCleanupSwitch(c.version, c.revert), c.expected)
        << c.version << " " << c.revert;
  }
}

}  // namespace
}  // namespace installer
