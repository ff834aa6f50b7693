#include "kit/shortcut_arguments.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(ShortcutArgumentsTest, AddedSwitchesReplaceTheirOldValuesAndGoLast) {
  struct Case {
    const wchar_t* existing;
    const wchar_t* added;
    const wchar_t* merged;
  } cases[] = {
      {L"--flag-a --source-shortcut-location=x",
       L"--source-shortcut-location=desktop",
       L"--flag-a --source-shortcut-location=desktop"},
      // A switch named in another case or with one dash is the same switch.
      {L"-Source-Shortcut-Location=x --flag-a",
       L"--source-shortcut-location=start-menu",
       L"--flag-a --source-shortcut-location=start-menu"},
      // Plain arguments stay, the added ones after them; "/x" is one of them.
      {L"/x \"C:\\My Pages\\a.html\" --profile-directory=Work",
       L"--source-shortcut-location=desktop b",
       L"--profile-directory=Work --source-shortcut-location=desktop /x "
       L"\"C:\\My Pages\\a.html\" b"},
      {L"--flag-a", L"", L"--flag-a"},
      // An argument that reads as a switch stays behind the separator.
      {L"-- -not-a-switch", L"--new", L"--new -- -not-a-switch"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeShortcutArguments(c.existing, c.added), c.merged)
        << c.existing << " + " << c.added;
  }
}

TEST(ShortcutArgumentsTest, NoExistingArgumentsLeaveTheAddedTextAsWritten) {
  EXPECT_EQ(MergeShortcutArguments(L"", L"--a=\"b c\"  -D /e"),
            L"--a=\"b c\"  -D /e");
  EXPECT_EQ(MergeShortcutArguments(L"", L""), L"");
}

}  // namespace
}  // namespace kit
