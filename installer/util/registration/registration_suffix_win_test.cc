#include "installer/util/registration/registration_suffix_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/testing/shell_keys_lock_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/user_sid.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteString;

constexpr wchar_t kProgram[] = L"C:\\p\\Application\\kestrav.exe";
constexpr wchar_t kOtherProgram[] = L"C:\\q\\Application\\kestrav.exe";

class RegistrationSuffixTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    ASSERT_TRUE(GetNewStyleUserSuffix(&new_style_));
    ASSERT_TRUE(GetOldStyleUserSuffix(&old_style_));
    ClearKeys();
  }
  void TearDown() override { ClearKeys(); }

  void ClearKeys() const {
    for (const std::wstring& suffix :
         {new_style_, old_style_, std::wstring()}) {
      for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DeleteTree(root, L"Software\\Classes\\" + GetBrowserProgId(suffix));
        DeleteTree(root, GetStartMenuInternetKeyPath(suffix));
      }
    }
  }

  static void RegisterShell(HKEY root, const std::wstring& suffix,
                            const wchar_t* program) {
    ASSERT_TRUE(WriteString(
        root, 0,
        GetStartMenuInternetKeyPath(suffix) + L"\\shell\\open\\command", L"",
        L"\"" + std::wstring(program) + L"\""));
  }
  static void RegisterProgId(HKEY root, const std::wstring& suffix,
                             const wchar_t* program) {
    ASSERT_TRUE(WriteString(root, 0,
                            L"Software\\Classes\\" + GetBrowserProgId(suffix) +
                                L"\\shell\\open\\command",
                            L"", GetShellOpenCommand(kit::PathName(program))));
  }

  test_support::ShellKeysLock lock_;
  kit::test_support::ScopedLogCapture log_;
  std::wstring new_style_;
  std::wstring old_style_;
  const kit::PathName program_{kProgram};
};

TEST_F(RegistrationSuffixTest, NewStyleComesFromTheUserSid) {
  std::wstring sid;
  ASSERT_TRUE(kit::GetCurrentUserSidString(&sid));
  EXPECT_EQ(new_style_, NewStyleSuffixFromSid(sid));
  std::wstring again;
  ASSERT_TRUE(GetNewStyleUserSuffix(&again));
  EXPECT_EQ(again, new_style_);
  EXPECT_EQ(again.size(), 27u);
  EXPECT_GT(old_style_.size(), 1u);
  EXPECT_EQ(old_style_.front(), L'.');
}

TEST_F(RegistrationSuffixTest, NothingRegisteredGivesNewStyle) {
  EXPECT_EQ(GetBrowserRegistrationSuffix(program_), new_style_);
  EXPECT_EQ(ChooseRegistrationSuffix(program_), new_style_);
}

TEST_F(RegistrationSuffixTest, SystemLevelHasNoSuffix) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  EXPECT_EQ(GetBrowserRegistrationSuffix(program_), L"");
  EXPECT_EQ(ChooseRegistrationSuffix(program_), L"");
}

TEST_F(RegistrationSuffixTest, OlderShellRegistrationOfThisProgramIsKept) {
  struct Case {
    bool old_style;
    const wchar_t* program;
    bool kept;
  };
  const Case cases[] = {
      {false, kProgram, true},
      {true, kProgram, true},
      {false, kOtherProgram, false},
      {true, kOtherProgram, false},
  };
  for (const Case& c : cases) {
    ClearKeys();
    const std::wstring suffix = c.old_style ? old_style_ : std::wstring();
    RegisterShell(HKEY_CURRENT_USER, suffix, c.program);
    EXPECT_EQ(ChooseRegistrationSuffix(program_), c.kept ? suffix : new_style_)
        << c.old_style << " " << c.program;
  }
}

TEST_F(RegistrationSuffixTest, RegistrationSuffixFollowsProgIds) {
  RegisterProgId(HKEY_CURRENT_USER, old_style_, kProgram);
  EXPECT_EQ(GetBrowserRegistrationSuffix(program_), old_style_);
  RegisterProgId(HKEY_CURRENT_USER, new_style_, kProgram);
  EXPECT_EQ(GetBrowserRegistrationSuffix(program_), new_style_);
  ClearKeys();
  RegisterProgId(HKEY_LOCAL_MACHINE, L"", kProgram);
  EXPECT_EQ(GetBrowserRegistrationSuffix(program_), L"");
}

TEST_F(RegistrationSuffixTest, CurrentUserCommandHidesMachineOne) {
  RegisterProgId(HKEY_LOCAL_MACHINE, L"", kProgram);
  EXPECT_TRUE(
      IsBrowserRegisteredWithSuffix(program_, L"", RegistrationCheck::ProgId));
  RegisterProgId(HKEY_CURRENT_USER, L"", kOtherProgram);
  EXPECT_FALSE(
      IsBrowserRegisteredWithSuffix(program_, L"", RegistrationCheck::ProgId));

  RegisterShell(HKEY_CURRENT_USER, L"", kOtherProgram);
  RegisterShell(HKEY_LOCAL_MACHINE, L"", kProgram);
  EXPECT_FALSE(
      IsBrowserRegisteredWithSuffix(program_, L"", RegistrationCheck::Shell));
  EXPECT_TRUE(QuickIsBrowserRegistered(program_, L""));
}

TEST_F(RegistrationSuffixTest, AppUserModelId) {
  std::wstring id;
  {
    ScopedInstallerCommandLineOverride command(
        kit::CommandLineArgs::FromString(L"setup.exe"));
    ASSERT_TRUE(GetBrowserAppUserModelId(true, &id));
    EXPECT_EQ(id, L"Kestrav" + new_style_);
    ASSERT_TRUE(GetBrowserAppUserModelId(false, &id));
    EXPECT_EQ(id, L"Kestrav");
  }
  {
    ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
        L"setup.exe --register-tresk-browser-suffix="));
    ASSERT_TRUE(GetBrowserAppUserModelId(true, &id));
    EXPECT_EQ(id, L"Kestrav");
  }
  // "Kestrav" and a suffix of 58 characters: 65 in all.
  const std::wstring suffix =
      L"." + std::wstring(24, L'a') + L"XY" + std::wstring(31, L'b');
  {
    ScopedInstallerCommandLineOverride command(kit::CommandLineArgs::FromString(
        L"setup.exe --register-tresk-browser-suffix=" + suffix));
    ASSERT_TRUE(GetBrowserAppUserModelId(false, &id));
    const std::wstring full = L"Kestrav" + suffix;
    ASSERT_EQ(full.size(), 65u);
    EXPECT_EQ(id, full.substr(0, 32) + full.substr(33));
  }
}

TEST_F(RegistrationSuffixTest, UnsoundSwitchSuffixIsRefused) {
  for (const std::wstring& value :
       {std::wstring(L"\\x"), std::wstring(L".a\\b"), std::wstring(L".a/b"),
        L"." + std::wstring(300, L'a'), std::wstring(L".a\nb")}) {
    kit::CommandLineArgs args(L"setup.exe");
    args.AppendSwitch("register-tresk-browser-suffix", value);
    ScopedInstallerCommandLineOverride command(args);
    kit::test_support::ScopedLogCapture capture;
    std::wstring id = L"unchanged";
    EXPECT_FALSE(GetBrowserAppUserModelId(true, &id));
    EXPECT_EQ(id, L"unchanged");
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Refusing the registration suffix"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace installer
