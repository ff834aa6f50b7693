#include "installer/util/work_items/program_path_matcher_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "installer/util/testing/test_file_tree_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

class ProgramPathMatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::WriteTestFile(program_, ""); }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName dir_ = scratch_.path();
  const kit::PathName program_ = dir_.Append(L"Program.exe");
};

TEST_F(ProgramPathMatcherTest, MatchesTheSameFileByTextCaseOrIdentity) {
  ProgramPathMatcher matcher(program_);
  const kit::PathName link = dir_.Append(L"Link.exe");
  ASSERT_TRUE(::CreateHardLinkW(link.value().c_str(), program_.value().c_str(),
                                nullptr));
  std::wstring upper = program_.value();
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  const kit::PathName other = dir_.Append(L"Other.exe");
  kit::OpenedFile(other,
                  kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE);

  struct Case {
    std::wstring command_line;
    bool matches;
  };
  const Case cases[] = {
      {L"\"" + program_.value() + L"\" --flag", true},
      {L"\"" + upper + L"\" --flag", true},
      {L"\"" + link.value() + L"\"", true},
      {L"\"" + other.value() + L"\" --flag", false},
      {L"\"" + dir_.Append(L"Missing.exe").value() + L"\"", false},
      {L"", false},
      {L"\"\" --flag", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matcher.Evaluate(c.command_line), c.matches)
        << kit::WideToUTF8(c.command_line);
  }
}

TEST_F(ProgramPathMatcherTest, MissingFileMatchesOnlyByText) {
  const kit::PathName missing = dir_.Append(L"Gone.exe");
  ProgramPathMatcher matcher(missing);
  std::wstring lower = missing.value();
  for (wchar_t& c : lower) c = static_cast<wchar_t>(::towlower(c));
  EXPECT_TRUE(matcher.EvaluatePath(kit::PathName(lower)));
  EXPECT_FALSE(matcher.EvaluatePath(program_));
}

}  // namespace
}  // namespace installer
