#include "installer/setup/demo/child_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace installer {
namespace {

TEST(ChildCommandLineTest, TextAfterProgramKeepsTheRestAsWritten) {
  struct Case {
    const wchar_t* command_line;
    const wchar_t* rest;
  };
  const Case cases[] = {
      {L"runner.exe setup.exe --verbose-logging",
       L"setup.exe --verbose-logging"},
      {L"\"C:\\a b\\runner.exe\"   \"C:\\x y\\setup.exe\" --uninstall",
       L"\"C:\\x y\\setup.exe\" --uninstall"},
      {L"\"C:\\a b\\runner.exe\"x --y", L"x --y"},
      {L"runner.exe\t\tC:\\s.exe \"a\\\\\" b", L"C:\\s.exe \"a\\\\\" b"},
      {L"runner.exe", L""},
      {L"runner.exe   ", L""},
      {L"\"unclosed runner.exe setup.exe", L""},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextAfterProgram(c.command_line), std::wstring(c.rest))
        << c.command_line;
  }
}

TEST(ChildCommandLineTest, TakeLeadingOptionSplitsOffOnlyALeadingOption) {
  struct Case {
    const wchar_t* text;
    std::optional<std::wstring> value;
    const wchar_t* rest;
  };
  const Case cases[] = {
      {L"--in=C:\\a\\Installer --command-file=Z:\\c.txt", L"C:\\a\\Installer",
       L"--command-file=Z:\\c.txt"},
      {L"\"--in=C:\\a b\\Installer\"   setup.exe --x", L"C:\\a b\\Installer",
       L"setup.exe --x"},
      {L"--in= setup.exe", L"", L"setup.exe"},
      {L"--in=C:\\x", L"C:\\x", L""},
      {L"setup.exe --in=C:\\x", std::nullopt, L"setup.exe --in=C:\\x"},
      {L"--inside=C:\\x y", std::nullopt, L"--inside=C:\\x y"},
      {L"", std::nullopt, L""},
  };
  for (const Case& c : cases) {
    std::wstring_view text = c.text;
    EXPECT_EQ(TakeLeadingOption(L"--in=", &text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(ChildCommandLineTest, TrimLineEndDropsOnlyTheEnd) {
  EXPECT_EQ(TrimLineEnd(L"\"C:\\s.exe\" --uninstall\r\n"),
            L"\"C:\\s.exe\" --uninstall");
  EXPECT_EQ(TrimLineEnd(L" a b \n\n"), L" a b");
  EXPECT_EQ(TrimLineEnd(L"\r\n"), L"");
}

}  // namespace
}  // namespace installer
