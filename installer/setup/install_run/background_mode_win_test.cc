#include "installer/setup/install_run/background_mode_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/setup/install_run/process_priority_win.h"
#include "installer/setup/install_run/testing/fake_process_priority_win.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

TEST(EnterBackgroundModeTest, OnlyARunStartedBelowNormalGoesToTheBackground) {
  struct {
    DWORD priority_class;
    bool refuse;
    bool entered;
    int requests;
    const char* warning;
  } const kCases[] = {
      {IDLE_PRIORITY_CLASS, false, true, 1, nullptr},
      {BELOW_NORMAL_PRIORITY_CLASS, false, true, 1, nullptr},
      {NORMAL_PRIORITY_CLASS, false, false, 0, nullptr},
      {ABOVE_NORMAL_PRIORITY_CLASS, false, false, 0, nullptr},
      {HIGH_PRIORITY_CLASS, false, false, 0, nullptr},
      {0, false, false, 0, "Failed to get the process's priority class."},
      {BELOW_NORMAL_PRIORITY_CLASS, true, false, 1,
       "Failed to enter background mode."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.priority_class << " " << c.refuse);
    test_support::FakeProcessPriority priority;
    priority.set_priority_class(c.priority_class);
    priority.set_refuse_background(c.refuse);
    const ScopedProcessPriorityOverride use(&priority);
    kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
    EXPECT_EQ(EnterBackgroundMode(), c.entered);
    EXPECT_EQ(priority.background_requests(), c.requests);
    if (c.warning) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(c.warning), std::string::npos);
      EXPECT_EQ(log.severities()[0], kit::LOG_WARNING);
    } else {
      EXPECT_EQ(log.text(), "");
    }
  }
}

// The system's answer for this test program, started at normal priority.
TEST(EnterBackgroundModeTest, ANormalRunStaysInTheForeground) {
  EXPECT_EQ(GetProcessPriority().GetPriorityClass(),
            static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_FALSE(EnterBackgroundMode());
}

}  // namespace
}  // namespace installer
