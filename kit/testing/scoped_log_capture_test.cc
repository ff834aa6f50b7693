#include "kit/testing/scoped_log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kit/logging.h"

namespace kit::test_support {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ScopedLogCaptureTest, KeepsTheTextOfLinesFromItsSeverityUp) {
  ScopedLogCapture log(LOG_WARNING);
  LOG(INFO) << "dropped";
  LOG(WARNING) << "first " << 1;
  LOG(ERROR) << "second";
  EXPECT_THAT(log.lines(), ElementsAre("first 1", "second"));
  EXPECT_THAT(log.severities(), ElementsAre(LOG_WARNING, LOG_ERROR));
  EXPECT_EQ(log.last_line(), "second");
  EXPECT_EQ(log.text(), "first 1\nsecond\n");
  log.Clear();
  EXPECT_THAT(log.lines(), IsEmpty());
  EXPECT_THAT(log.severities(), IsEmpty());
  EXPECT_EQ(log.last_line(), "");
  EXPECT_EQ(log.text(), "");
}

TEST(ScopedLogCaptureTest, ItsSeverityIsTheMinimumLevelWhileItLives) {
  ASSERT_EQ(GetMinLogLevel(), LOG_INFO);
  {
    ScopedLogCapture log(LOG_VERBOSE);
    VLOG(1) << "verbose";
    VLOG(2) << "too verbose";
    EXPECT_THAT(log.lines(), ElementsAre("verbose"));
    EXPECT_THAT(log.severities(), ElementsAre(-1));
  }
  EXPECT_EQ(GetMinLogLevel(), LOG_INFO);
  {
    ScopedLogCapture log;
    EXPECT_EQ(GetMinLogLevel(), LOG_ERROR);
    int evaluated = 0;
    LOG(WARNING) << ++evaluated;
    EXPECT_EQ(evaluated, 0);
    // A level the test sets meanwhile is undone too.
    SetMinLogLevel(LOG_FATAL);
  }
  EXPECT_EQ(GetMinLogLevel(), LOG_INFO);
}

TEST(ScopedLogCaptureTest, TheHandlerFoundIsPutBack) {
  std::vector<std::string> outer_lines;
  SetLogMessageHandler([&outer_lines](LogSeverity, std::string_view line) {
    outer_lines.emplace_back(line);
    return true;
  });
  {
    ScopedLogCapture outer(LOG_INFO);
    {
      ScopedLogCapture inner(LOG_INFO);
      LOG(ERROR) << "inner";
      EXPECT_THAT(inner.lines(), ElementsAre("inner"));
    }
    LOG(ERROR) << "outer";
    EXPECT_THAT(outer.lines(), ElementsAre("outer"));
  }
  LOG(ERROR) << "handler";
  SetLogMessageHandler(nullptr);
  ASSERT_EQ(outer_lines.size(), 1u);
  EXPECT_TRUE(outer_lines[0].ends_with("] handler\n")) << outer_lines[0];
}

TEST(ScopedLogCaptureTest, LinesFromOtherThreadsAreKept) {
  ScopedLogCapture log;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int j = 0; j < 25; ++j) LOG(ERROR) << "line";
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(log.lines().size(), 100u);
}

}  // namespace
}  // namespace kit::test_support
