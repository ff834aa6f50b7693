#include "kit/crash/dump_throttle_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "kit/crash/report_files_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace kit {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

const WallTime kNoon = WallTime(seconds(1'800'000'000));

struct ThrottleCase {
  const char* name;
  const char* stamp;  // nullptr: none.
  WallTime now;
  bool taken;
};

TEST(DumpThrottleTest, OneDumpPerSiteIn24Hours) {
  const std::string noon = std::to_string(1'800'000'000);
  const ThrottleCase cases[] = {
      {"no stamp yet", nullptr, kNoon, true},
      {"a second later", noon.c_str(), kNoon + seconds(1), false},
      {"a second short of a day", noon.c_str(), kNoon + hours(24) - seconds(1),
       false},
      {"a day later", noon.c_str(), kNoon + hours(24), true},
      {"the clock went back", noon.c_str(), kNoon - seconds(1), true},
      {"an unreadable stamp", "soon", kNoon, true},
  };
  for (const ThrottleCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir dir;
    const PathName stamps = dir.path().Append(L"dump_stamps");
    if (c.stamp) {
      ASSERT_TRUE(CreateDirectoryW(stamps.value().c_str(), nullptr));
      ASSERT_TRUE(WriteWholeFile(stamps.Append(L"site.cc-7"), c.stamp));
    }
    EXPECT_EQ(TakeDumpSlot(dir.path(), "site.cc-7", c.now), c.taken);
    // A slot taken starts the site's day anew.
    std::string stamp;
    ASSERT_TRUE(ReadFileHead(stamps.Append(L"site.cc-7"), 64, &stamp));
    EXPECT_EQ(stamp, c.taken
                         ? std::to_string(std::chrono::duration_cast<seconds>(
                                              c.now.time_since_epoch())
                                              .count())
                         : std::string(c.stamp));
  }
}

TEST(DumpThrottleTest, SitesCountApart) {
  test_support::ScratchDir dir;
  EXPECT_TRUE(TakeDumpSlot(dir.path(), "a.cc-1", kNoon));
  EXPECT_TRUE(TakeDumpSlot(dir.path(), "a.cc-2", kNoon));
  EXPECT_FALSE(TakeDumpSlot(dir.path(), "a.cc-1", kNoon + hours(1)));
}

TEST(DumpThrottleTest, ASiteWhoseStampCannotBeWrittenDoesNotDump) {
  test_support::ScratchDir dir;
  // A file where the stamps' folder should be.
  ASSERT_TRUE(WriteWholeFile(dir.path().Append(L"dump_stamps"), "x"));
  test_support::ScopedLogCapture log;
  EXPECT_FALSE(TakeDumpSlot(dir.path(), "a.cc-1", kNoon));
  EXPECT_NE(log.last_line().find("Dump time stamp"), std::string::npos);
}

TEST(DumpThrottleTest, ASiteIsItsFilesBaseNameAndLine) {
  EXPECT_EQ(DumpSiteName("Z:/src/installer/setup/install.cc", 120),
            "install.cc-120");
  EXPECT_EQ(DumpSiteName("C:\\src\\a b:c.cc", 3), "a_b_c.cc-3");
  EXPECT_EQ(DumpSiteName("plain.cc", 1), "plain.cc-1");
}

}  // namespace
}  // namespace kit
