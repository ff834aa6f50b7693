#include "installer/setup/update_items/system_tracing_win.h"

#include <gtest/gtest.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/service_control_manager.h"
#include "kit/win/user_rights.h"

namespace installer {
namespace {

using Operation = kit::test_support::FakeServiceControlManager::Operation;

const kit::VersionNumber kCurrent("3.0.0.0");
const kit::PathName kSetup(L"C:\\build\\out\\setup.exe");

kit::CommandLineArgs Switches(bool developer) {
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch("enable-system-tracing");
  if (developer) command_line.AppendSwitch("developer");
  return command_line;
}

class SystemTracingTest : public test_support::InstallListTestBase {
 protected:
  void Initialize(bool system_level) {
    test_support::StateOptions options;
    options.mode_index = install_modes::kBetaIndex;
    options.system_level = system_level;
    InitializeState(options);
  }
  std::wstring ServiceProgram() {
    const auto* service = scm_.Find(GetTracingServiceName());
    return service ? service->binary_path : L"(none)";
  }

  kit::test_support::FakeServiceControlManager scm_;
  kit::ScopedServiceControlManagerOverride scm_override_{
      [this] { return scm_.NewClient(); }};
  kit::test_support::FakeUserRights rights_{true};
  kit::ScopedUserRightsOverride rights_override_{&rights_};
};

TEST_F(SystemTracingTest, PreconditionsTable) {
  struct Case {
    const char* name;
    bool system_level;
    bool developer;
    bool current_valid;
    bool admin;
    InstallStatus expected;
    const char* error;
  };
  const Case cases[] = {
      {"system install", true, false, true, true, kInstallRepaired, ""},
      {"user install, even for an administrator", false, false, true, true,
       kInstallFailed, "only supported for existing per-machine installs."},
      {"nothing installed", true, false, false, true, kInstallFailed,
       "only supported for existing per-machine installs."},
      {"developer without an install", false, true, false, true,
       kInstallRepaired, ""},
      {"no administrator", true, false, true, false, kInsufficientRights,
       "system tracing setup requires administrative rights."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Initialize(c.system_level);
    rights_.set_is_admin(c.admin);
    kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
    EXPECT_EQ(CheckSystemTracingPreconditions(
                  Switches(c.developer), state_,
                  c.current_valid ? kCurrent : kit::VersionNumber()),
              c.expected);
    EXPECT_NE(log.text().find(c.error), std::string::npos) << log.text();
    // Neither switch acts when the check fails.
    EXPECT_EQ(EnableSystemTracing(
                  Switches(c.developer), kSetup, state_,
                  c.current_valid ? kCurrent : kit::VersionNumber()) ==
                  kInstallRepaired,
              c.expected == kInstallRepaired);
    EXPECT_EQ(ServiceProgram() != L"(none)", c.expected == kInstallRepaired);
    if (c.expected != kInstallRepaired) {
      EXPECT_EQ(DisableSystemTracing(
                    Switches(c.developer), state_,
                    c.current_valid ? kCurrent : kit::VersionNumber()),
                c.expected);
    }
    DeleteTracingService();
  }
}

TEST_F(SystemTracingTest, EnableRegistersTheInstalledVersionsProgram) {
  Initialize(true);
  ASSERT_EQ(EnableSystemTracing(Switches(false), kSetup, state_, kCurrent),
            kInstallRepaired);
  EXPECT_EQ(ServiceProgram(),
            L"\"" +
                GetTracingServicePath(state_.target_path(), kCurrent).value() +
                L"\"");
  const auto* service = scm_.Find(GetTracingServiceName());
  EXPECT_EQ(service->start_type, static_cast<DWORD>(SERVICE_DEMAND_START));
  EXPECT_EQ(service->description.find(L"Provides system tracing services for "),
            0u);

  EXPECT_EQ(DisableSystemTracing(Switches(false), state_, kCurrent),
            kInstallRepaired);
  EXPECT_EQ(ServiceProgram(), L"(none)");
  // Nothing left to remove.
  EXPECT_EQ(DisableSystemTracing(Switches(false), state_, kCurrent),
            kInstallFailed);
}

TEST_F(SystemTracingTest, DeveloperRegistersTheProgramBesideSetup) {
  Initialize(false);
  ASSERT_EQ(
      EnableSystemTracing(Switches(true), kSetup, state_, kit::VersionNumber()),
      kInstallRepaired);
  EXPECT_EQ(ServiceProgram(),
            L"\"C:\\build\\out\\elevated_tracing_service.exe\"");
}

TEST_F(SystemTracingTest, AFailedEnableIsRolledBack) {
  Initialize(true);
  scm_.Fail(Operation::kCreateService, ERROR_ACCESS_DENIED, true);
  EXPECT_EQ(EnableSystemTracing(Switches(false), kSetup, state_, kCurrent),
            kInstallFailed);
  EXPECT_EQ(scm_.service_count(), 0u);
}

}  // namespace
}  // namespace installer
