#include "installer/setup/update_items/downgrade_cleanup_command.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(DowngradeCleanupCommandTest, OnlyOneVersionAndOneOperationFormat) {
  struct Case {
    const wchar_t* command_template;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"\"C:\\s.exe\" --v=$1 --op=$2", L"\"C:\\s.exe\" --v=9.0 --op=revert"},
      {L"$2 before $1", L"revert before 9.0"},
      {L"$$1 is no placeholder: $1 $2", L"$1 is no placeholder: 9.0 revert"},
      {L"$1 $2 $3 stays", L"9.0 revert $3 stays"},
      {L"$1 only", L""},
      {L"$1 $1 twice, no operation", L""},
      {L"$1 $2 $2", L""},
      {L"$$1 $$2", L""},
      {L"", L""},
      {L"trailing $", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        FormatDowngradeCleanupCommand(c.command_template, L"9.0", L"revert"),
        c.expected)
        << std::wstring(c.command_template).size();
  }
}

}  // namespace
}  // namespace installer
