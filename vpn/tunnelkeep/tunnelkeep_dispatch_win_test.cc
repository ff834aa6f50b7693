#include "vpn/tunnelkeep/tunnelkeep_dispatch_win.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"
#include "kit/com/com_library_win.h"
#include "kit/com/testing/fake_com_library_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"
#include "vpn/tunnelkeep/locale_resources_win.h"
#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"
#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"
#include "vpn/tunnelkeep/user_level_command_win.h"

namespace vpn {
namespace {

constexpr DWORD kMultiThreaded = COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE;

// Each run is tunnelkeep's dispatch in this process, with the program's
// assets (and so its packs) in a scratch folder, COM and the toasts faked.
class TunnelkeepDispatchTest : public ::testing::Test {
 protected:
  struct Outcome {
    int exit_code = 0;
    // "tunnel", "tray", "service" or "" for none.
    std::string role;
    std::wstring config_path;
    // The XML of each toast shown.
    std::vector<std::wstring> toasts;
  };

  void WriteEnglishPack() {
    ASSERT_TRUE(test_support::WriteLocalePackFile(
        scratch_.Append(L"bin\\Locales\\en-US.pak"),
        test_support::MakeLocalePack(
            {{kToastConnectedId, L"Kestrav VPN - Connected"},
             {kToastDisconnectedId, L"Kestrav VPN - Disconnected"}})));
  }

  // Each role plugged in, or none of them.
  Outcome Run(const std::wstring& switches, bool roles_built = true) {
    Outcome outcome;
    TunnelkeepRoles roles;
    if (roles_built) {
      roles.run_tunnel = [&](const kit::PathName& config_path,
                             const TunnelkeepBindings& bindings) {
        EXPECT_EQ(bindings.toasts, &toasts_);
        outcome.role = "tunnel";
        outcome.config_path = config_path.value();
        return 11;
      };
      roles.run_status_tray = [&](const TunnelkeepBindings& bindings) {
        EXPECT_EQ(bindings.toasts, &toasts_);
        outcome.role = "tray";
        return 12;
      };
      roles.run_service = [&](const TunnelkeepBindings& bindings) {
        EXPECT_EQ(bindings.toasts, &toasts_);
        outcome.role = "service";
        return 13;
      };
    }
    TunnelkeepBindings bindings;
    bindings.toasts = &toasts_;
    const size_t shown_before = toasts_.shown().size();
    outcome.exit_code = DispatchTunnelkeep(
        kit::CommandLineArgs::FromString(L"tunnelkeep.exe " + switches), roles,
        bindings);
    for (size_t i = shown_before; i < toasts_.shown().size(); ++i) {
      EXPECT_EQ(toasts_.shown()[i].app_id, install_modes::GetBaseAppId());
      outcome.toasts.push_back(toasts_.shown()[i].xml);
    }
    return outcome;
  }

  static std::wstring ToastXml(const std::wstring& text) {
    return L"<toast><visual><binding template='ToastGeneric'><text>" + text +
           L"</text></binding></visual></toast>";
  }

  kit::test_support::ScratchDir scratch_;
  kit::ScopedPathOverride assets_{kit::GetPathLookup(), kit::PATH_ASSETS_DIR,
                                  scratch_.Append(L"bin")};
  test_support::FakeToastApi toasts_;
  kit::test_support::ScopedLogCapture log_;
};

TEST_F(TunnelkeepDispatchTest, EachSwitchSetPlaysItsRole) {
  WriteEnglishPack();
  const std::wstring connected = ToastXml(L"Kestrav VPN - Connected");
  const std::wstring disconnected = ToastXml(L"Kestrav VPN - Disconnected");
  const struct {
    const wchar_t* switches;
    const char* role;
    int exit_code;
    const wchar_t* config_path;
    std::vector<std::wstring> toasts;
  } cases[] = {
      {L"--connect=C:\\vpn\\wg.conf", "tunnel", 11, L"C:\\vpn\\wg.conf", {}},
      {L"--connect=", "tunnel", 11, L"", {}},
      {L"--interactive --notify-connected --connect=x", "tunnel", 11, L"x", {}},
      {L"--interactive", "tray", 12, L"", {}},
      {L"--notify-connected --interactive", "tray", 12, L"", {}},
      {L"--notify-connected", "", 0, L"", {connected}},
      {L"--notify-disconnected", "", 0, L"", {disconnected}},
      {L"--notify-disconnected --notify-connected", "", 0, L"", {connected}},
      {L"", "service", 13, L"", {}},
      {L"--type= --log-file=x", "service", 13, L"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.switches)));
    kit::test_support::FakeComLibrary com;
    kit::ScopedComLibraryOverride com_override(&com);

    const Outcome outcome = Run(c.switches);

    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.role, c.role);
    EXPECT_EQ(outcome.config_path, c.config_path);
    EXPECT_EQ(outcome.toasts, c.toasts);
    EXPECT_EQ(com.initialize_flags(), std::vector<DWORD>{kMultiThreaded});
    EXPECT_EQ(com.uninitialize_calls(), 1);
  }
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
  EXPECT_NE(install_modes::GetInstallDetails(), nullptr);
}

TEST_F(TunnelkeepDispatchTest, ARoleNotPluggedInEndsWithAnError) {
  WriteEnglishPack();
  const struct {
    const wchar_t* switches;
    const char* line;
  } cases[] = {
      {L"--connect=x", "This tunnelkeep cannot run the tunnel"},
      {L"--interactive", "This tunnelkeep cannot run the status tray"},
      {L"", "This tunnelkeep cannot run as the service"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.switches)));
    log_.Clear();
    EXPECT_EQ(Run(c.switches, /*roles_built=*/false).exit_code,
              kRoleNotBuiltExitCode);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{c.line});
  }
  EXPECT_EQ(kRoleNotBuiltExitCode, 120);
  // The toasts are the entry's own.
  EXPECT_EQ(Run(L"--notify-connected", /*roles_built=*/false).exit_code, 0);
  EXPECT_EQ(toasts_.shown().size(), 1u);
}

TEST_F(TunnelkeepDispatchTest, WithoutAPackOnlyTheUsersRolesEnd) {
  const struct {
    const wchar_t* switches;
    const char* role;
    int exit_code;
  } cases[] = {
      {L"--connect=x", "tunnel", 11},
      {L"", "service", 13},
      {L"--interactive", "", kNoLocalePackExitCode},
      {L"--notify-connected", "", kNoLocalePackExitCode},
      {L"--notify-disconnected", "", kNoLocalePackExitCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.switches)));
    log_.Clear();
    const Outcome outcome = Run(c.switches);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.role, c.role);
    EXPECT_EQ(log_.lines(),
              outcome.role.empty()
                  ? std::vector<std::string>{"No locale pack: nothing to show "
                                             "the user"}
                  : std::vector<std::string>{});
  }
  EXPECT_TRUE(toasts_.shown().empty());
  EXPECT_EQ(kNoLocalePackExitCode, 2);
}

TEST_F(TunnelkeepDispatchTest, ComThatCannotBeEnteredEndsEveryRole) {
  WriteEnglishPack();
  for (const wchar_t* switches :
       {L"--connect=x", L"--interactive", L"--notify-connected", L""}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(switches)));
    kit::test_support::FakeComLibrary com(RPC_E_CHANGED_MODE);
    kit::ScopedComLibraryOverride com_override(&com);
    log_.Clear();

    const Outcome outcome = Run(switches);

    EXPECT_EQ(outcome.exit_code, -1);
    EXPECT_EQ(outcome.role, "");
    EXPECT_TRUE(outcome.toasts.empty());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.lines()[0].starts_with("Failed to initialize COM: "))
        << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("(0x80010106)"), std::string::npos)
        << log_.lines()[0];
    EXPECT_EQ(com.uninitialize_calls(), 0);
  }
}

TEST_F(TunnelkeepDispatchTest, TheCrashHandlerTouchesNothingElse) {
  WriteEnglishPack();
  const kit::PathName handler_dir = scratch_.Append(L"handler");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(handler_dir, nullptr));
  kit::test_support::FakeComLibrary com;
  kit::ScopedComLibraryOverride com_override(&com);

  // Its command line names no client to serve.
  const Outcome outcome = Run(L"--type=crashpad-handler --user-data-dir=\"" +
                              handler_dir.value() + L"\" --interactive");

  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.role, "");
  EXPECT_TRUE(com.initialize_flags().empty());
  EXPECT_EQ(install_modes::GetInstallDetails(), nullptr);
  EXPECT_EQ(GetLocalizedString(kToastConnectedId), L"");
  EXPECT_TRUE(toasts_.shown().empty());
  EXPECT_TRUE(kit::PathExists(handler_dir.Append(L"crash_handler.log")));
}

}  // namespace
}  // namespace vpn
