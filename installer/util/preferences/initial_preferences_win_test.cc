#include "installer/util/preferences/initial_preferences_win.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/util/testing/test_file_tree_win.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

using kit::test_support::ScratchDir;
using test_support::WriteTestFile;

TEST(InitialPreferencesPathTest, TheOlderNameServesWhenTheNewOneIsUnreadable) {
  ScratchDir scratch;
  const kit::PathName current = scratch.Append(L"initial_preferences");
  const kit::PathName older = scratch.Append(L"master_preferences");
  EXPECT_EQ(GetInitialPreferencesPath(scratch.path(), false), current);
  EXPECT_EQ(GetInitialPreferencesPath(scratch.path(), true), older);
  WriteTestFile(current, "{}");
  EXPECT_EQ(GetInitialPreferencesPath(scratch.path(), true), current);
}

TEST(ReadPreferencesFileTest, ReadsWholeFilesAndTellsMissingFromUnreadable) {
  ScratchDir scratch;
  const kit::PathName path = scratch.Append(L"prefs.json");
  std::string contents = "stale";
  EXPECT_EQ(ReadPreferencesFile(path, &contents),
            PreferencesFileRead::kMissing);
  std::string text(200000, 'x');
  text[0] = '{';
  WriteTestFile(path, text);
  EXPECT_EQ(ReadPreferencesFile(path, &contents), PreferencesFileRead::kRead);
  EXPECT_TRUE(contents == text);
  // A directory exists but cannot be read as a file.
  EXPECT_EQ(ReadPreferencesFile(scratch.path(), &contents),
            PreferencesFileRead::kFailed);
}

TEST(ReadPreferencesFileTest, FeedsInitialPreferences) {
  ScratchDir scratch;
  const kit::PathName path = scratch.Append(L"prefs.json");
  WriteTestFile(
      path, "\xEF\xBB\xBF{\"distribution\": {\"do_not_launch_tresk\": true}}");
  InitialPreferences preferences;
  preferences.Initialize(
      kit::CommandLineArgs::FromArgv(
          {L"setup.exe", L"--installerdata=" + path.value()}),
      &ReadPreferencesFile, [](std::string_view) { return std::string(); });
  EXPECT_TRUE(preferences.read_from_file());
  bool value = false;
  EXPECT_TRUE(preferences.GetBool("do_not_launch_tresk", &value));
  EXPECT_TRUE(value);
}

}  // namespace
}  // namespace installer
