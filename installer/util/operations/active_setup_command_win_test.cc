#include "installer/util/operations/active_setup_command_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// Every case writes the stable mode's Active Setup key, which all test
// programs of the run share.
class ActiveSetupCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(0, L"");
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetActiveSetupPath());
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetActiveSetupPath());
    install_modes::SetInstallDetails(nullptr);
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
};

// The started program records its command line; the start does not wait for
// it, so the record is awaited.
TEST_F(ActiveSetupCommandTest, StartsTheStubPathWithTheForceSwitch) {
  const kit::PathName record = scratch_.Append(L"record.txt");
  const std::wstring stub_path =
      L"\"" + kit::test_support::RecordCommandLineProgramPath().value() +
      L"\" --record-file=\"" + record.value() + L"\"";
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"StubPath", stub_path));

  kit::test_support::ScopedLogCapture log;
  TriggerActiveSetupCommand();
  for (int i = 0; i < 600 && !kit::PathExists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream file(kit::WideToUTF8(record.value()));
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("--record-file="), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("--force-configure-user-settings"),
            std::string::npos)
      << text.str();
  EXPECT_EQ(log.text(), "");
}

TEST_F(ActiveSetupCommandTest, WithoutAStubPathNothingStarts) {
  kit::test_support::ScopedLogCapture log;
  TriggerActiveSetupCommand();
  ASSERT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_EQ(log.lines()[0], kit::WideToUTF8(GetActiveSetupPath()) + ", 2");
}

TEST_F(ActiveSetupCommandTest, AStubPathThatCannotStartIsLogged) {
  const std::wstring missing = scratch_.Append(L"missing.exe").value();
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"StubPath",
      L"\"" + missing + L"\""));
  kit::test_support::ScopedLogCapture log;
  TriggerActiveSetupCommand();
  ASSERT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_EQ(log.lines()[0].rfind("\"" + kit::WideToUTF8(missing) +
                                     "\" --force-configure-user-settings: ",
                                 0),
            0u)
      << log.lines()[0];
}

}  // namespace
}  // namespace installer
