#include "kit/crash/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

TEST(ReportTextTest, EveryValueComesBackAsItWasOnOneLineEach) {
  const ReportEntries entries = {
      {"plain", "text with = and spaces"},     {"empty", ""},
      {"breaks", "one\ntwo\r\nthree"},         {"backslashes", "C:\\dir\\n"},
      {"bytes", std::string("\0\xFF\x7F", 3)},
  };
  const std::string text = FormatReportText(entries);
  EXPECT_EQ(text,
            "plain=text with = and spaces\n"
            "empty=\n"
            "breaks=one\\ntwo\\r\\nthree\n"
            "backslashes=C:\\\\dir\\\\n\n" +
                std::string("bytes=\0\xFF\x7F\n", 10));
  EXPECT_EQ(ParseReportText(text), entries);
}

TEST(ReportTextTest, BrokenLinesAreSkipped) {
  EXPECT_EQ(ParseReportText("no equals sign\n"
                            "bad=escape \\t here\n"
                            "dangling=escape\\\n"
                            "good=1\n"
                            "cut=short"),
            (ReportEntries{{"good", "1"}}));
}

TEST(ReportTextTest, ALineThatDoesNotFitIsNotWrittenAtAll) {
  char buffer[16];
  size_t used = AppendReportLine("a", "bc", buffer, 0, sizeof(buffer));
  EXPECT_EQ(used, 5u);
  // "a=bc\n" and then "key=\\n\\n\\n\n": 5 + 11 is exactly 16.
  EXPECT_EQ(AppendReportLine("key", "\n\n\n", buffer, used, sizeof(buffer)),
            16u);
  EXPECT_EQ(std::string(buffer, 16), "a=bc\nkey=\\n\\n\\n\n");
  EXPECT_EQ(AppendReportLine("k", "", buffer, 16, sizeof(buffer)), 16u);
  EXPECT_EQ(AppendReportLine("k", "", buffer, 3, 2), 3u);
}

}  // namespace
}  // namespace kit
