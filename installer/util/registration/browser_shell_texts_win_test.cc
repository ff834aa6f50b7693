#include "installer/util/registration/browser_shell_texts_win.h"

#include <gtest/gtest.h>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

TEST(BrowserShellTextsTest, SystemLevelStable) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  ScopedInstallerCommandLineOverride command(
      kit::CommandLineArgs::FromString(L"setup.exe"));
  BrowserShellTexts texts;
  ASSERT_TRUE(LoadBrowserShellTexts(&texts));
  EXPECT_EQ(texts.product_name, L"Kestrav");
  EXPECT_EQ(texts.shortcut_tooltip, L"Access the Internet");
  EXPECT_EQ(texts.publisher_name, L"Nimbrook Inc");
  EXPECT_EQ(texts.app_description.rfind(L"Kestrav is a web browser", 0), 0u);
  EXPECT_EQ(texts.app_user_model_id, L"Kestrav");
}

TEST(BrowserShellTextsTest, RefusedSuffixLoadsNothing) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
      L"setup.exe --register-tresk-browser-suffix=.a/b"));
  kit::test_support::ScopedLogCapture capture;
  BrowserShellTexts texts;
  EXPECT_FALSE(LoadBrowserShellTexts(&texts));
  EXPECT_TRUE(texts.product_name.empty());
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace installer
