#include "installer/setup/install/user_settings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/setup/install_list/testing/install_list_test_base.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/testing/test_file_tree.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// The stand-in browser plays the shortcut child, so only the command line it
// is given is checked here.
class ConfigureUserSettingsTest : public test_support::InstallListTestBase {
 protected:
  std::string Configure(bool force) {
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    ConfigureUserSettings(state_, child_.Append(L"kestrav.exe"), force);
    return log.text();
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  const kit::PathName child_ = scratch_.Append(L"child");
};

TEST_F(ConfigureUserSettingsTest, ANewUserGetsEveryShortcutAndOthersARefresh) {
  RegisterPathProviders();
  InitializeState({});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(child_, nullptr));
  ASSERT_TRUE(test_support::InstallStandInBrowser(child_));
  const kit::PathName target = state_.target_path();
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(target, nullptr));

  // No installed preferences yet: the older name is passed all the same.
  const std::string fresh = Configure(false);
  EXPECT_TRUE(Has(fresh, "--create-shortcuts=1 --install-level=0")) << fresh;
  EXPECT_TRUE(Has(
      fresh, kit::WideToUTF8(target.Append(L"master_preferences").value())));

  test_support::WriteTestFile(target.Append(L"initial_preferences"), "{}");
  const kit::PathName user_data = target.DirName().Append(L"User Data");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(user_data, nullptr));
  test_support::WriteTestFile(user_data.Append(L"First Run"), "");
  const std::string known = Configure(false);
  EXPECT_TRUE(Has(known, "--create-shortcuts=2 --install-level=0")) << known;
  EXPECT_TRUE(Has(
      known, kit::WideToUTF8(target.Append(L"initial_preferences").value())));
  EXPECT_TRUE(Has(Configure(true), "--create-shortcuts=1 --install-level=0"));
}

}  // namespace
}  // namespace installer
