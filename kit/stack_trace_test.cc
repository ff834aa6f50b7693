#include "kit/stack_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "absl/strings/str_split.h"

namespace kit {
namespace {

// The program's file name as its configuration names it (kit/CMakeLists.txt).
constexpr char kTestModule[] = KIT_TEST_PROGRAM_FILE;

TEST(StackTraceTest, FramesAreNumberedModuleOffsetsFromTheCallerOut) {
  const std::string trace = CurrentStackTrace();
  const std::vector<std::string> words = absl::StrSplit(trace, ' ');
  ASSERT_GE(words.size(), 4u) << trace;
  ASSERT_EQ(words.size() % 2, 0u) << trace;
  for (size_t i = 0; i < words.size(); i += 2)
    EXPECT_EQ(words[i], "#" + std::to_string(i / 2)) << trace;
  // The caller is this test, in the test program itself.
  EXPECT_EQ(words[1].substr(0, words[1].find('+')), kTestModule) << trace;
  EXPECT_NE(words[1].find("+0x"), std::string::npos) << trace;
}

__attribute__((noinline)) size_t FrameCount() {
  const std::vector<std::string> words =
      absl::StrSplit(CurrentStackTrace(), ' ');
  return words.size() / 2;
}

__attribute__((noinline)) size_t FrameCountOneCallDeeper() {
  size_t count = FrameCount();
  // Work after the call keeps it a call: a jump would leave no frame.
  asm volatile("" : "+r"(count));
  return count;
}

TEST(StackTraceTest, ADeeperCallShowsOneFrameMore) {
  EXPECT_EQ(FrameCountOneCallDeeper(), FrameCount() + 1);
}

}  // namespace
}  // namespace kit
