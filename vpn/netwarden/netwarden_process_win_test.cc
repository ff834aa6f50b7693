// netwarden's process set-up, with its start of crash reporting recorded.
#include "vpn/netwarden/netwarden_process_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/crash/crash_reporting_win.h"

namespace vpn {
namespace {

// The service's start is timed (DNS can leak until its filters are in), so
// it does not wait for its crash handler; each test runs in a process of its
// own, and the set-up is once per process.
TEST(NetwardenProcessTest, StartsCrashReportingInTheBackgroundAsNetWarden) {
  std::vector<kit::CrashReportingOptions> starts;
  NetwardenBindings bindings;
  bindings.start_crash_reporting =
      [&starts](const kit::CrashReportingOptions& options) {
        starts.push_back(options);
        return true;
      };
  // A positional argument ends the run right after the set-up.
  EXPECT_EQ(RunNetwardenProcess({L"netwarden.exe", L"word"}, bindings), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].process_type, "net-warden");
  EXPECT_EQ(starts[0].user_data_dir.value(),
            GetVpnHelperServiceProfileDir().value());
  EXPECT_TRUE(starts[0].handler_path.empty());
  EXPECT_TRUE(starts[0].start_in_background);
}

}  // namespace
}  // namespace vpn
