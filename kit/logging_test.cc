#include "kit/logging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kit {
namespace {

using ::testing::EndsWith;

// Line numbers and times differ from run to run; the shape of the line does
// not.
std::string MaskDigits(std::string text) {
  for (char& c : text) {
    if (c >= '0' && c <= '9') c = '#';
  }
  return text;
}

// Captures every line instead of the sinks, and restores the levels afterwards.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogMessageHandler([this](LogSeverity, std::string_view line) {
      lines_.emplace_back(line);
      return true;
    });
  }
  void TearDown() override {
    SetLogMessageHandler(nullptr);
    SetMinLogLevel(LOG_INFO);
    ClearVlogModuleLevels();
  }
  std::vector<std::string> lines_;
};

TEST_F(LoggingTest, PrefixHasTheExactFormat) {
  EXPECT_EQ(
      FormatLogPrefix(1, 7, 3, 4, 5, 6, LOG_INFO, "C:\\src\\kit\\a.cc", 12),
      "[0107/030405.006:INFO:a.cc:12] ");
  EXPECT_EQ(FormatLogPrefix(12, 31, 23, 59, 59, 999, LOG_ERROR, "x/y/b.cc", 7),
            "[1231/235959.999:ERROR:b.cc:7] ");
  EXPECT_EQ(FormatLogPrefix(6, 1, 0, 0, 0, 0, -2, "c.cc", 1),
            "[0601/000000.000:VERBOSE2:c.cc:1] ");
  EXPECT_EQ(FormatLogPrefix(6, 1, 0, 0, 0, 0, LOG_WARNING, "d.h", 1),
            "[0601/000000.000:WARNING:d.h:1] ");
}

TEST_F(LoggingTest, WritesOneLinePerMessageWithWideTextAsUtf8) {
  int line = __LINE__ + 1;
  LOG(WARNING) << "value " << 42 << " path " << std::wstring(L"C:\\\u00fc");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(
      MaskDigits(lines_[0]),
      MaskDigits("[1217/014231.303:WARNING:logging_test.cc:" +
                 std::to_string(line) + "] value 42 path C:\\\xc3\xbc\n"));
}

TEST_F(LoggingTest, MinLevelDropsLowerSeveritiesWithoutEvaluatingTheStream) {
  SetMinLogLevel(LOG_ERROR);
  int evaluated = 0;
  auto touch = [&] { return ++evaluated; };
  LOG(INFO) << touch();
  LOG(WARNING) << touch();
  LOG(ERROR) << touch();
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(LoggingTest, VerboseLevelFollowsMinLevelUnlessTheModuleHasItsOwn) {
  VLOG(1) << "hidden";
  SetMinLogLevel(-1);
  VLOG(1) << "one";
  VLOG(2) << "hidden";
  SetVlogModuleLevel("logging_test", 2);
  VLOG(2) << "two";
  SetVlogModuleLevel("other_file", 5);
  SetVlogModuleLevel("logging_*", 0);
  VLOG(1) << "hidden";
  EXPECT_EQ(GetVlogLevel("src/other_file.cc"), 5);
  EXPECT_EQ(GetVlogLevel("src/third.cc"), 1);
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_THAT(lines_[0], ::testing::HasSubstr(":VERBOSE1:logging_test.cc:"));
  EXPECT_THAT(lines_[1], ::testing::HasSubstr(":VERBOSE2:logging_test.cc:"));
  EXPECT_THAT(lines_[1], EndsWith("] two\n"));
}

TEST(LoggingHandlerTest, AHandlerMayLogItself) {
  std::vector<std::string> seen;
  SetLogMessageHandler([&seen](LogSeverity, std::string_view line) {
    seen.emplace_back(line);
    LOG(INFO)
        << "from the handler";  // Reaches the sinks, not the handler again.
    return true;
  });
  LOG(WARNING) << "outer";
  SetLogMessageHandler(nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_THAT(seen[0], EndsWith("] outer\n"));
}

TEST(LoggingHandlerTest, SettingAHandlerGivesBackTheOneItReplaces) {
  int calls = 0;
  EXPECT_FALSE(SetLogMessageHandler([&calls](LogSeverity, std::string_view) {
    ++calls;
    return true;
  }));
  const LogMessageHandler previous = SetLogMessageHandler(nullptr);
  ASSERT_TRUE(previous);
  EXPECT_TRUE(previous(LOG_INFO, "line\n"));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(SetLogMessageHandler(nullptr));
}

TEST_F(LoggingTest, SystemErrorLinesAppendTheTextAndTheHexCode) {
  std::string text = SystemErrorCodeToString(2);
  EXPECT_THAT(text, EndsWith(" (0x2)"));
  EXPECT_GT(text.size(), std::string(" (0x2)").size());
  EXPECT_THAT(SystemErrorCodeToString(0xABCDEF), EndsWith(" (0xABCDEF)"));
}

TEST(LoggingDeathTest, FatalEndsTheProcessAfterWritingTheLine) {
  EXPECT_DEATH(LOG(FATAL) << "the end", "FATAL:logging_test\\.cc:.*the end");
  EXPECT_DEATH(CHECK(1 + 1 == 3) << "math", "Check failed: 1 \\+ 1 == 3. math");
}

TEST(LoggingSinkTest, ASinkSeesWhatTheLevelAdmitsUntilRemoved) {
  class RecordingSink : public LogSink {
   public:
    void Write(LogSeverity severity, std::string_view line) override {
      lines.emplace_back(std::to_string(severity) + " " + std::string(line));
    }
    std::vector<std::string> lines;
  } sink;
  ASSERT_TRUE(InitLogging({LOG_NONE, ""}));
  AddLogSink(&sink);
  SetMinLogLevel(LOG_WARNING);
  LOG(INFO) << "dropped";
  LOG(ERROR) << "kept";
  RemoveLogSink(&sink);
  LOG(ERROR) << "after";
  SetMinLogLevel(LOG_INFO);
  ASSERT_TRUE(InitLogging({LOG_TO_STDERR, ""}));
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_THAT(sink.lines[0], ::testing::StartsWith("2 ["));
  EXPECT_THAT(sink.lines[0], EndsWith("] kept\n"));
}

TEST(LoggingFileTest, AppendsToTheLogFile) {
  std::string path = ::testing::TempDir() + "kit_logging_test.log";
  std::remove(path.c_str());
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(InitLogging({LOG_TO_FILE, path}));
    LOG(ERROR) << "run " << run;
  }
  ASSERT_TRUE(InitLogging({LOG_TO_STDERR, ""}));
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[512] = {};
  size_t size = fread(buffer, 1, sizeof(buffer) - 1, file);
  fclose(file);
  std::remove(path.c_str());
  std::string content(buffer, size);
  EXPECT_EQ(MaskDigits(content),
            MaskDigits("[1217/014231.303:ERROR:logging_test.cc:100] run 0\n"
                       "[1217/014231.303:ERROR:logging_test.cc:100] run 1\n"));
}

// Callers log a failure and then return it: every line, its arguments and
// the sinks that write it (here a file and one that makes system calls of its
// own) leave the caller's last error as it was.
TEST(LoggingLastErrorTest, LogLinesKeepTheLastErrorForTheCaller) {
  class ClobberingSink : public LogSink {
   public:
    void Write(LogSeverity, std::string_view) override {
      SetLastSystemErrorCode(5);
      ++lines;
    }
    int lines = 0;
  } sink;
  const std::string path = ::testing::TempDir() + "kit_logging_error_test.log";
  std::remove(path.c_str());
  ASSERT_TRUE(InitLogging({LOG_TO_FILE, path}));
  AddLogSink(&sink);
  SetMinLogLevel(-1);
  auto clobbered = [](const char* text) {
    SetLastSystemErrorCode(6);
    return text;
  };
  auto fail_with_lines = [&] {
    SetLastSystemErrorCode(1234);
    VLOG(1) << "verbose " << clobbered("argument") << std::wstring(L" wide");
    VLOG(2) << "not admitted " << clobbered("never evaluated");
    LOG(WARNING) << clobbered("warning");
    PLOG(ERROR) << "with the error";
    return false;
  };
  EXPECT_FALSE(fail_with_lines());
  EXPECT_EQ(GetLastSystemErrorCode(), 1234u);
  RemoveLogSink(&sink);
  SetMinLogLevel(LOG_INFO);
  ASSERT_TRUE(InitLogging({LOG_TO_STDERR, ""}));
  EXPECT_EQ(sink.lines, 3);
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[1024] = {};
  const size_t size = fread(buffer, 1, sizeof(buffer) - 1, file);
  fclose(file);
  std::remove(path.c_str());
  // PLOG read the error the caller set, not one a sink left.
  EXPECT_THAT(
      std::string(buffer, size),
      ::testing::HasSubstr("with the error: " + SystemErrorCodeToString(1234)));
}

}  // namespace
}  // namespace kit
