#include "installer/util/operations/system_checks_win.h"

#include <gtest/gtest.h>

#include "kit/testing/scoped_log_capture.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

TEST(SystemChecksTest, Windows10AndLaterAreSupported) {
  struct Case {
    kit::WindowsVersionNumber version;
    bool supported;
  };
  const Case cases[] = {
      {{6, 1, 7601}, false},  {{6, 3, 9600}, false}, {{10, 0, 10240}, true},
      {{10, 0, 22000}, true}, {{11, 0, 0}, true},
  };
  for (const Case& c : cases) {
    kit::ScopedWindowsVersionOverride version(c.version);
    EXPECT_EQ(IsOsSupported(), c.supported) << c.version.major;
  }
}

TEST(SystemChecksTest, TheTestPrefixIsSupportedAndItsVersionLogged) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  EXPECT_TRUE(IsOsSupported());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0], "Windows NT 10.0.18362");
}

TEST(SystemChecksTest, TheWineUserIsInteractive) {
  kit::test_support::ScopedLogCapture log;
  EXPECT_TRUE(IsCurrentProcessInteractiveUser());
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace installer
