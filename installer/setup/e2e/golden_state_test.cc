#include "installer/setup/e2e/golden_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

RunTexts Texts() {
  RunTexts texts;
  texts.placeholders = {{"C:\\users\\jo", "<profile>"},
                        {"C:\\\\users\\\\jo", "<profile>"},
                        {"S-1-5-21-1-2-3-1000", "<sid>"},
                        {"1.0.0", "<V1>"},
                        {"11.0.0", "<V2>"}};
  return texts;
}

TEST(GoldenStateTest, TheRunsTextsTakeTheirPlaceholders) {
  struct Case {
    const char* line;
    const char* fixed;
  } cases[] = {
      {"HKCU\\Software\\A [p] = \"C:\\\\users\\\\jo\\\\x\"",
       "HKCU\\Software\\A [p] = \"<profile>\\\\x\""},
      {"HKCU\\Software\\A [C:\\users\\jo\\x.dll] = dword:00000000",
       "HKCU\\Software\\A [<profile>\\x.dll] = dword:00000000"},
      // The name alone is no profile.
      {"HKLM64\\Software\\A\\S-1-5-21-1-2-3-1000 [Major] = \"jo\"",
       "HKLM64\\Software\\A\\<sid> [Major] = \"jo\""},
      // The longer version first: "11.0.0" holds "1.0.0".
      {"dir ProgramFiles\\K\\11.0.0 = attr=10",
       "dir ProgramFiles\\K\\<V2> = attr=10"},
      {"dir ProgramFiles\\K\\1.0.0 = attr=10",
       "dir ProgramFiles\\K\\<V1> = attr=10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseLine(c.line, Texts()), c.fixed) << c.line;
  }
}

TEST(GoldenStateTest, WhatARunMustChangeTakesAFormOfItsOwn) {
  RunTexts texts = Texts();
  texts.version_data = {{"VersionMajor", "dword:00000062", "dword:<third>"}};
  struct Case {
    const char* line;
    const char* fixed;
  } cases[] = {
      {"HKCU\\U [InstallDate] = \"20261218\"",
       "HKCU\\U [InstallDate] = \"<date>\""},
      {"HKCU\\C [FirstNotDefault] = hex(b):6e,d6,06,51,78,c1,2f,00",
       "HKCU\\C [FirstNotDefault] = <time>"},
      {"HKCU\\U [EstimatedSize] = dword:00007466",
       "HKCU\\U [EstimatedSize] = dword:<the payload's size>"},
      {"HKCU\\U [VersionMajor] = dword:00000062",
       "HKCU\\U [VersionMajor] = dword:<third>"},
      // Data the version does not give stays, and so shows.
      {"HKCU\\U [VersionMajor] = dword:00000001",
       "HKCU\\U [VersionMajor] = dword:00000001"},
      {"HKCU\\U [Version] = dword:00000062",
       "HKCU\\U [Version] = dword:00000062"},
      {"file P\\A\\SetupMetrics\\SetupMetrics-184-1a287b043cc.hist = "
       "size=568 attr=20 sha256=1c12",
       "file P\\A\\SetupMetrics\\SetupMetrics-<pid>-<time>.hist = attr=20"},
      {"file ProgramFiles\\932a697a1ef24d6a.tmp = size=7 attr=20 sha256=42e4",
       "file ProgramFiles\\<temp>.tmp = attr=20"},
      {"pending \\??\\C:\\P\\932a697a1ef24d6a.tmp -> ",
       "pending \\??\\C:\\P\\<temp>.tmp -> "},
      // Only sixteen hex digits make a generated name.
      {"file P\\932a697a1ef24d6.tmp = size=7 attr=20 sha256=42e4",
       "file P\\932a697a1ef24d6.tmp = attr=20"},
      {"dir P\\1.0.0 = attr=10", "dir P\\<V1> = attr=10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseLine(c.line, texts), c.fixed) << c.line;
  }
}

TEST(GoldenStateTest, TheStateIsWhatTheRunAddedAndRemoved) {
  const std::vector<std::string> pristine = {
      "HKCU\\A",
      "HKCU\\A [gone] = \"x\"",
      "HKCU\\A [same] = \"jo\"",
  };
  const std::vector<std::string> after = {
      "HKCU\\A",
      "HKCU\\A [new] = \"1.0.0\"",
      "HKCU\\A [same] = \"jo\"",
  };
  EXPECT_THAT(
      MachineState(pristine, after, Texts()),
      ElementsAre("- HKCU\\A [gone] = \"x\"", "+ HKCU\\A [new] = \"<V1>\""));
  EXPECT_THAT(MachineState(pristine, pristine, Texts()), IsEmpty());
}

TEST(GoldenStateTest, FilesWhoseNamesAloneDifferAreOne) {
  EXPECT_THAT(
      MachineState({"dir P\\M = attr=10"},
                   {"dir P\\M = attr=10",
                    "file P\\M\\SetupMetrics-1c-1a2.hist = size=5 attr=20 "
                    "sha256=00",
                    "file P\\M\\SetupMetrics-2d-1a3.hist = size=9 attr=20 "
                    "sha256=11"},
                   Texts()),
      ElementsAre("+ file P\\M\\SetupMetrics-<pid>-<time>.hist = attr=20"));
}

TEST(GoldenStateTest, AChangedValueShowsBothForms) {
  EXPECT_THAT(
      MachineState({"HKCU\\A [v] = dword:00000001", "HKCU\\B"},
                   {"HKCU\\A [v] = dword:00000003", "HKCU\\B"}, Texts()),
      ElementsAre("- HKCU\\A [v] = dword:00000001",
                  "+ HKCU\\A [v] = dword:00000003"));
}

}  // namespace
}  // namespace installer::e2e
