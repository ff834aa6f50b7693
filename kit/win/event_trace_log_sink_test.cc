#include "kit/win/event_trace_log_sink.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kit/testing/fake_event_trace_win.h"

namespace kit {
namespace {

using test_support::FakeEventTrace;

// {0D6D5A4E-7F44-4C1B-9B0C-3E2A51C8E001}
constexpr GUID kProvider = {0x0d6d5a4e,
                            0x7f44,
                            0x4c1b,
                            {0x9b, 0x0c, 0x3e, 0x2a, 0x51, 0xc8, 0xe0, 0x01}};

// Sends lines to the sink alone, the way the kit's logging would.
class EventTraceLogSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitLogging({LOG_NONE, ""})); }
  void TearDown() override { ASSERT_TRUE(InitLogging({LOG_TO_STDERR, ""})); }

  FakeEventTrace trace_;
};

TEST_F(EventTraceLogSinkTest, WritesLinesOnlyAtTheLevelsASessionTakes) {
  {
    EventTraceLogSink sink(kProvider, trace_);
    ASSERT_TRUE(sink.registered());
    ASSERT_EQ(trace_.registered().size(), 1u);
    EXPECT_EQ(std::memcmp(&trace_.registered()[0], &kProvider, sizeof(GUID)),
              0);
    AddLogSink(&sink);
    LOG(ERROR) << "nobody listens";
    trace_.set_listening_level(3);
    LOG(ERROR) << "an error";
    LOG(WARNING) << "a warning";
    LOG(INFO) << "too chatty";
    trace_.set_listening_level(5);
    LOG(INFO) << "info \xC3\xA9";
    RemoveLogSink(&sink);
  }
  EXPECT_EQ(trace_.unregistered(), 1);
  ASSERT_EQ(trace_.events().size(), 3u);
  EXPECT_EQ(trace_.events()[0].level, 2);
  EXPECT_EQ(trace_.events()[1].level, 3);
  EXPECT_EQ(trace_.events()[2].level, 4);
  const std::wstring& last = trace_.events()[2].text;
  EXPECT_EQ(last.substr(last.size() - 8), L"] info \u00e9");
  EXPECT_EQ(last.front(), L'[');
}

TEST_F(EventTraceLogSinkTest, AFailedRegistrationWritesNothingAndGoesOn) {
  trace_.set_register_result(ERROR_ACCESS_DENIED);
  trace_.set_listening_level(5);
  {
    EventTraceLogSink sink(kProvider, trace_);
    EXPECT_FALSE(sink.registered());
    AddLogSink(&sink);
    LOG(ERROR) << "still logged elsewhere";
    RemoveLogSink(&sink);
  }
  EXPECT_TRUE(trace_.events().empty());
  EXPECT_EQ(trace_.unregistered(), 0);
}

TEST_F(EventTraceLogSinkTest, TheSystemRegistersTheProvider) {
  EventTraceLogSink sink(kProvider);
  EXPECT_TRUE(sink.registered());
  sink.Write(LOG_ERROR, "[0101/000000.000:ERROR:x.cc:1] unwatched\n");
}

}  // namespace
}  // namespace kit
