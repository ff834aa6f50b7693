#include "installer/setup/e2e/saved_registry_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SavedRegistryTextTest, KeysAndValuesBecomeSnapshotLines) {
  const std::string text =
      "WINE REGISTRY Version 2\n"
      ";; All keys relative to REGISTRY\\\\Machine\\\\Software\n"
      "\n"
      "#arch=win64\n"
      "\n"
      "[nimbrook\\\\Kestrav] 1797509327\n"
      "#time=1dd8e1f5ee8b30a\n"
      "@=\"C:\\\\x\\\\kestrav.exe\"\n"
      "\"pv\"=\"1.0\"\n"
      "\"a \\\"q\\\"\"=dword:00000001\n"
      "\"long\"=hex:00,01,\\\n"
      "  02,03\n"
      "\n"
      "[Wow6432Node\\\\Other] 1797509327\n"
      "\"x\"=\"y\"\n"
      "[Wow6432Nodes] 1797509327\n";
  std::vector<std::string> lines = {"before"};
  ASSERT_TRUE(AppendSavedRegistryLines(text, "HKLM64\\Software", "Wow6432Node",
                                       &lines));
  EXPECT_THAT(lines,
              ElementsAre("before", "HKLM64\\Software\\nimbrook\\Kestrav",
                          "HKLM64\\Software\\nimbrook\\Kestrav [] = "
                          "\"C:\\\\x\\\\kestrav.exe\"",
                          "HKLM64\\Software\\nimbrook\\Kestrav [pv] = \"1.0\"",
                          "HKLM64\\Software\\nimbrook\\Kestrav [a \"q\"] = "
                          "dword:00000001",
                          "HKLM64\\Software\\nimbrook\\Kestrav [long] = "
                          "hex:00,01,02,03",
                          "HKLM64\\Software\\Wow6432Nodes"));
}

TEST(SavedRegistryTextTest, AnotherFormatAddsNothing) {
  std::vector<std::string> lines;
  for (const char* text :
       {"", "regf....", "WINE REGISTRY Version 2\n\"v\"=\"orphan\"\n",
        "WINE REGISTRY Version 2\n[k] 1\n\"unclosed=1\n",
        "WINE REGISTRY Version 2\n[k] 1\nbare=1\n",
        "WINE REGISTRY Version 2\n[k 1\n"}) {
    EXPECT_FALSE(AppendSavedRegistryLines(text, "L", "", &lines)) << text;
  }
  EXPECT_THAT(lines, IsEmpty());
}

}  // namespace
}  // namespace installer::e2e
