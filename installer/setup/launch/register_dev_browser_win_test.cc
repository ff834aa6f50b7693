#include "installer/setup/launch/register_dev_browser_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/association_registration_win.h"
#include "installer/util/shell/settings_opener.h"
#include "installer/util/shell/testing/fake_association_registration_win.h"
#include "installer/util/shell/testing/fake_settings_opener.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/shortcut_link.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;

// A developer's build in a scratch directory beside a setup program; the
// shell's and the updater's keys under their locks and put back; the
// shortcut folders in the scratch directory; the shell's default-handler
// answers and the settings openers faked.
class RegisterDevBrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveProducts();
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(browser_.DirName(), nullptr));
    kit::OpenedFile file(browser_, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                       kit::OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
  }
  void TearDown() override { RemoveProducts(); }

  static void RemoveProducts() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      install_modes::test_support::DeleteTree(root, GetClientsKeyPath());
    }
  }

  int32_t Run(const std::wstring& value) {
    InstallationState installation_state;
    installation_state.Initialize();
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("register-dev-tresk", value);
    return RegisterDevBrowser(
        command_line, installation_state,
        scratch_.Append(L"Application\\setup.exe"),
        [this](const std::wstring& text) { shown_.push_back(text); });
  }

  kit::PathName Shortcut() const {
    return environment_.Folder(kit::PATH_USER_PROGRAMS)
        .Append(GetLocalizedProductName() + L".lnk");
  }

  // The browser the Start-menu shortcut starts, empty when there is none.
  std::wstring ShortcutTarget() const {
    kit::ShortcutLinkProperties link;
    if (!kit::ResolveShortcutProperties(
            Shortcut(), kit::ShortcutLinkProperties::TARGET, &link)) {
      return L"";
    }
    return link.target.value();
  }

  test_support::ScopedShellKeys keys_{L"kestrav.exe", {}};
  kit::test_support::ScopedLogCapture log_;
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
  test_support::FakeAssociationRegistrationApi shell_;
  ScopedAssociationRegistrationApiOverride use_shell_{&shell_};
  test_support::FakeSettingsOpener settings_;
  ScopedSettingsOpenerOverride use_settings_{&settings_};
  ScopedInstallerCommandLineOverride command_{
      kit::CommandLineArgs::FromString(L"setup.exe")};
  const kit::PathName browser_ = scratch_.Append(L"Application\\kestrav.exe");
  std::vector<std::wstring> shown_;
};

TEST_F(RegisterDevBrowserTest, AnInstalledProductAtEitherLevelRefuses) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        root, KEY_WOW64_32KEY, GetClientsKeyPath(), L"pv", L"71.0.3.4"));
    shown_.clear();
    log_.Clear();
    EXPECT_EQ(Run(browser_.value()), 7);
    EXPECT_EQ(shown_, std::vector<std::wstring>{
                          L"You already have a full-installation (non-dev) "
                          L"of Kestrav, please uninstall it first using "
                          L"Add/Remove Programs in the control panel."});
    EXPECT_EQ(log_.last_line().rfind(
                  "Aborting operation: another installation of Kestrav was "
                  "found, as a last resort (if the product is not present in "
                  "Add/Remove Programs), try executing: ",
                  0),
              0u)
        << log_.last_line();
    EXPECT_TRUE(ShortcutTarget().empty());
    RemoveProducts();
  }
}

TEST_F(RegisterDevBrowserTest, AMissingBrowserIsNotFound) {
  const kit::PathName absent = scratch_.Append(L"absent\\kestrav.exe");
  EXPECT_EQ(Run(absent.value()), 7);
  EXPECT_EQ(log_.last_line(),
            "Path not found: " + kit::WideToUTF8(absent.value()));
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(ShortcutTarget().empty());
}

TEST_F(RegisterDevBrowserTest, ARelativePathIsTakenFromTheCurrentDirectory) {
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(scratch_.path().value().c_str()));
  const int32_t status = Run(L"Application\\kestrav.exe");
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ShortcutTarget(), browser_.value());
  // Made the default: registered for the current user, the settings opened.
  std::wstring suffix;
  ASSERT_TRUE(GetNewStyleUserSuffix(&suffix));
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, 0, GetStartMenuInternetKeyPath(suffix)));
  EXPECT_FALSE(settings_.calls().empty());
}

TEST_F(RegisterDevBrowserTest, NoPathTakesTheBrowserBesideSetup) {
  EXPECT_EQ(Run(L""), 0);
  EXPECT_EQ(ShortcutTarget(), browser_.value());
}

}  // namespace
}  // namespace installer
