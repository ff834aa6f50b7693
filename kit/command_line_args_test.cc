#include "kit/command_line_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

using Argv = std::vector<std::wstring>;

TEST(CommandLineArgsTest, SplitsByTheWindowsArgvRules) {
  struct Case {
    const wchar_t* text;
    Argv argv;
  } cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\x.exe\" a", {L"C:\\Program Files\\x.exe", L"a"}},
      // The program takes no backslash escapes and no quotes after its start.
      {L"C:\\a\\\"b c", {L"C:\\a\\\"b", L"c"}},
      {L"p \"a b\" c", {L"p", L"a b", L"c"}},
      {L"p a\\\\b", {L"p", L"a\\\\b"}},
      {L"p a\\\"b", {L"p", L"a\"b"}},
      {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}},
      {L"p \"a\\\\\\\"\" b", {L"p", L"a\\\"", L"b"}},
      {L"p \"\" x", {L"p", L"", L"x"}},
      {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
      {L"p   \t a  ", {L"p", L"a"}},
      {L"p \"unterminated arg", {L"p", L"unterminated arg"}},
      {L"", {L""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineArgs::SplitArgv(c.text), c.argv) << c.text;
  }
}

TEST(CommandLineArgsTest, ReadsSwitchesAndArguments) {
  CommandLineArgs args = CommandLineArgs::FromString(
      L"\"C:\\x\\setup.exe\" --System-Level --log-file=\"C:\\a b\\l.log\" -v "
      L"plain "
      L"--empty= -- --not-a-switch");
  EXPECT_EQ(args.program(), L"C:\\x\\setup.exe");
  EXPECT_TRUE(args.HasSwitch("system-level"));
  EXPECT_TRUE(args.HasSwitch("SYSTEM-LEVEL"));
  EXPECT_EQ(args.GetSwitchValue("log-file"), L"C:\\a b\\l.log");
  EXPECT_TRUE(args.HasSwitch("v"));
  EXPECT_TRUE(args.HasSwitch("empty"));
  EXPECT_EQ(args.GetSwitchValue("empty"), L"");
  EXPECT_FALSE(args.HasSwitch("not-a-switch"));
  EXPECT_EQ(args.arguments(), (Argv{L"plain", L"--not-a-switch"}));
}

TEST(CommandLineArgsTest, ToStringQuotesTheProgramAndArgumentsThatNeedIt) {
  CommandLineArgs args(L"C:\\Program Files\\Kestrav\\kestrav.exe");
  args.AppendSwitch("single-argument");
  args.AppendArgument(L"%1");
  EXPECT_EQ(
      args.ToString(),
      L"\"C:\\Program Files\\Kestrav\\kestrav.exe\" --single-argument %1");

  CommandLineArgs service(L"C:\\p\\tunnelkeep.exe");
  service.AppendSwitch("log-file", L"C:\\logs\\t.log");
  service.AppendSwitchASCII("type", "crashpad-handler");
  EXPECT_EQ(service.ToString(),
            L"\"C:\\p\\tunnelkeep.exe\" --log-file=\"C:\\logs\\t.log\" "
            L"--type=crashpad-handler");
  EXPECT_EQ(service.ArgumentsToString(),
            L"--log-file=\"C:\\logs\\t.log\" --type=crashpad-handler");
}

TEST(CommandLineArgsTest, ToStringRoundTripsTrickyArguments) {
  const Argv tricky = {
      L"",
      L"plain",
      L"two words",
      L"tab\there",
      L"quote\"inside",
      L"\"",
      L"trailing\\",
      L"C:\\dir\\",
      L"a\\\\\"b",
      L"\\\\server\\share",
      L"-dash",
      L"--",
      L"--x=y",
      L"\\",
      L"\"\"",
      L"ü ñ 漢字",
  };
  CommandLineArgs args(L"C:\\Program Files\\p.exe");
  args.AppendSwitch("path", L"C:\\Program Files\\x\\");
  args.AppendSwitch("quoted", L"say \"hi\"\\");
  args.AppendSwitch("flag");
  for (const auto& arg : tricky) args.AppendArgument(arg);

  CommandLineArgs parsed = CommandLineArgs::FromString(args.ToString());
  EXPECT_EQ(parsed.program(), args.program());
  EXPECT_EQ(parsed.switches(), args.switches());
  EXPECT_EQ(parsed.arguments(), tricky);
  EXPECT_EQ(parsed.ToString(), args.ToString());
}

TEST(CommandLineArgsTest, AppendSwitchReplacesAndRemoveSwitchRemoves) {
  CommandLineArgs args(L"p");
  args.AppendSwitch("a", L"1");
  args.AppendSwitch("b");
  args.AppendSwitch("A", L"2");
  EXPECT_EQ(args.ToString(), L"\"p\" --a=2 --b");
  args.RemoveSwitch("a");
  EXPECT_FALSE(args.HasSwitch("a"));
  EXPECT_EQ(args.ToString(), L"\"p\" --b");
}

}  // namespace
}  // namespace kit
