#include "installer/setup/launch/register_browser_switch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_api.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;

constexpr wchar_t kBrowser[] = L"C:\\kestravtest\\Application\\kestrav.exe";

// The shell's keys under their lock, put back when the test ends (with the
// ProgIds of the suffix the test gives).
class RegisterBrowserForSwitchTest : public testing::Test {
 protected:
  static kit::CommandLineArgs Switches(const wchar_t* browser) {
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("register-tresk-browser", browser);
    return command_line;
  }
  // The calls that would change the registry, the registry's own answers
  // passed through.
  static int WritesOf(const kit::CommandLineArgs& command_line,
                      int32_t* status) {
    kit::test_support::FakeRegistryApi registry;
    kit::ScopedRegistryApiOverride use(&registry);
    *status = RegisterBrowserForSwitch(command_line);
    int writes = 0;
    for (auto call : registry.calls()) {
      using Call = kit::test_support::FakeRegistryApi::Call;
      writes += call == Call::kCreateKey || call == Call::kSetValue;
    }
    return writes;
  }

  test_support::ScopedShellKeys keys_{
      L"kestrav.exe",
      {L"kestravtest-a", L"KstrvHTML.switchtest", L"KstrvPDF.switchtest"}};
  kit::test_support::ScopedLogCapture log_;
  ScopedInstallerCommandLineOverride command_{
      kit::CommandLineArgs::FromString(L"setup.exe")};
};

TEST_F(RegisterBrowserForSwitchTest, RegistersTheBrowserWithTheGivenSuffix) {
  kit::CommandLineArgs command_line = Switches(kBrowser);
  command_line.AppendSwitch("register-tresk-browser-suffix", L".switchtest");
  EXPECT_EQ(RegisterBrowserForSwitch(command_line), 30);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, 0,
                        GetStartMenuInternetKeyPath(L".switchtest")));
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, 0,
                L"Software\\Classes\\" + GetBrowserProgId(L".switchtest")));
}

TEST_F(RegisterBrowserForSwitchTest, RegistersTheBrowserForAProtocolList) {
  kit::CommandLineArgs command_line = Switches(kBrowser);
  command_line.AppendSwitch("register-url-protocol", L"kestravtest-a:KstrvX");
  EXPECT_EQ(RegisterBrowserForSwitch(command_line), 30);
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, 0, L"Software\\Classes\\kestravtest-a"));
}

TEST_F(RegisterBrowserForSwitchTest, RefusedInputWritesNothing) {
  struct Case {
    const wchar_t* browser;
    const char* suffix_switch;
    const wchar_t* suffix;
    const char* line;
  };
  const Case cases[] = {
      {kBrowser, "register-tresk-browser-suffix", L".a\\..\\b", ".a\\..\\b"},
      {kBrowser, "register-url-protocol", L"a\\b:KstrvX", "a\\b:KstrvX"},
      {L"kestrav.exe", "", L"", "absolute path"},
      {L"", "", L"", "absolute path"},
  };
  for (const Case& refused : cases) {
    log_.Clear();
    kit::CommandLineArgs command_line = Switches(refused.browser);
    if (*refused.suffix_switch) {
      command_line.AppendSwitch(refused.suffix_switch, refused.suffix);
    }
    int32_t status = 0;
    EXPECT_EQ(WritesOf(command_line, &status), 0) << refused.line;
    EXPECT_EQ(status, 22);
    EXPECT_NE(log_.text().find(refused.line), std::string::npos) << log_.text();
  }
}

}  // namespace
}  // namespace installer
