#include "installer/util/preferences/initial_preferences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

// What a preferences file holds, for the reader stub.
enum class File { kNone, kMissing, kUnreadable, kText };

struct BoolPreference {
  const char* name;
  std::optional<bool> value;  // nullopt: GetBool answers false.
};

struct Case {
  const char* name;
  std::vector<std::wstring> switches;
  File file;
  const char* text;         // The file's text for File::kText.
  const char* environment;  // OrvaneSoftwareUpdateIsMachine.
  std::vector<BoolPreference> bools;
  std::optional<std::string> log_file;
  bool read_from_file;
  const char* log_line;  // A line that must be logged, or null for none.
};

constexpr char kCommentAndRawBreak[] =
    "// chosen by the administrator\n"
    "{\"distribution\": {\"msi_product_id\": \"first\nsecond\", "
    "\"system_level\": false}}";
constexpr char kTrailingComma[] =
    "// chosen by the administrator\n"
    "{\"distribution\": {\"msi_product_id\": \"first\nsecond\", "
    "\"system_level\": false,}}";

const Case kCases[] = {
    {"switches without installerdata",
     {L"--system-level", L"--verbose-logging"},
     File::kNone,
     "",
     "",
     {{"system_level", true}, {"verbose_logging", true}, {"msi", {}}},
     {},
     false,
     nullptr},
    {"a switch counts whatever its value",
     {L"-msi=false", L"--allow-downgrade=0"},
     File::kNone,
     "",
     "",
     {{"msi", true}, {"allow_downgrade", true}},
     {},
     false,
     nullptr},
    {"switches win over the file",
     {L"--system-level"},
     File::kText,
     R"({"distribution": {"system_level": false}})",
     "",
     {{"system_level", true}},
     {},
     true,
     nullptr},
    {"a comment and a raw line break parse",
     {},
     File::kText,
     kCommentAndRawBreak,
     "",
     {{"system_level", false}},
     {},
     true,
     nullptr},
    {"a trailing comma leaves empty preferences",
     {},
     File::kText,
     kTrailingComma,
     "",
     {{"system_level", {}}},
     {},
     false,
     "Failed to parse initial prefs file: Line: 3, column: "},
    {"a list at the top level",
     {},
     File::kText,
     "[1,2]",
     "",
     {{"system_level", {}}},
     {},
     false,
     "Failed to parse initial prefs file: Root item must be a dictionary."},
    {"a failed parse still takes the switches",
     {L"--do-not-launch-tresk"},
     File::kText,
     "{",
     "",
     {{"do_not_launch_tresk", true}},
     {},
     false,
     "Failed to parse initial prefs file: "},
    {"create_all_shortcuts false sets both do-not-create keys",
     {},
     File::kText,
     R"({"distribution": {"create_all_shortcuts": false,
         "do_not_create_desktop_shortcut": false,
         "do_not_create_quick_launch_shortcut": false}})",
     "",
     {{"do_not_create_desktop_shortcut", true},
      {"do_not_create_quick_launch_shortcut", true},
      {"do_not_create_taskbar_shortcut", {}}},
     {},
     true,
     nullptr},
    {"create_all_shortcuts true changes nothing",
     {},
     File::kText,
     R"({"distribution": {"create_all_shortcuts": true,
         "do_not_create_desktop_shortcut": false}})",
     "",
     {{"do_not_create_desktop_shortcut", false},
      {"do_not_create_quick_launch_shortcut", {}}},
     {},
     true,
     nullptr},
    {"an empty log_file is absent",
     {},
     File::kText,
     R"({"distribution": {"log_file": ""}})",
     "",
     {},
     {},
     true,
     nullptr},
    {"log_file from the file",
     {},
     File::kText,
     R"({"distribution": {"log_file": "C:\\logs\\a.log"}})",
     "",
     {},
     "C:\\logs\\a.log",
     true,
     nullptr},
    {"the log-file switch wins over the file",
     {L"--log-file=D:\\\u00e9.log"},
     File::kText,
     R"({"distribution": {"log_file": "C:\\logs\\a.log"}})",
     "",
     {},
     "D:\\\xC3\xA9.log",
     true,
     nullptr},
    {"an empty log-file switch sets nothing",
     {L"--log-file="},
     File::kNone,
     "",
     "",
     {},
     {},
     false,
     nullptr},
    {"the environment value 1 sets system level",
     {},
     File::kNone,
     "",
     "1",
     {{"system_level", true}},
     {},
     false,
     "Taking system-level from environment."},
    {"the environment value true does not",
     {},
     File::kNone,
     "",
     "true",
     {{"system_level", {}}},
     {},
     false,
     nullptr},
    {"the environment value 01 does not",
     {},
     File::kNone,
     "",
     "01",
     {{"system_level", {}}},
     {},
     false,
     nullptr},
    {"the environment value 1 and a blank does not",
     {},
     File::kNone,
     "",
     "1 ",
     {{"system_level", {}}},
     {},
     false,
     nullptr},
    {"the environment wins over the file",
     {},
     File::kText,
     R"({"distribution": {"system_level": false}})",
     "1",
     {{"system_level", true}},
     {},
     true,
     "Taking system-level from environment."},
    {"a missing file is silent",
     {L"--verbose-logging"},
     File::kMissing,
     "",
     "",
     {{"verbose_logging", true}},
     {},
     false,
     nullptr},
    {"an unreadable file is logged",
     {},
     File::kUnreadable,
     "",
     "",
     {},
     {},
     false,
     "Failed to read preferences from C:\\prefs.json"},
    {"a dotted name reaches nested dictionaries",
     {},
     File::kText,
     R"({"distribution": {"nested": {"flag": true}}})",
     "",
     {{"nested.flag", true}, {"nested", {}}},
     {},
     true,
     nullptr},
};

class InitialPreferencesTest : public ::testing::Test {
 protected:
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

TEST_F(InitialPreferencesTest, SourcesApplyInOrderWithTheirEdgeCases) {
  for (const Case& entry : kCases) {
    SCOPED_TRACE(entry.name);
    log_.Clear();
    std::vector<std::wstring> argv = {L"setup.exe"};
    if (entry.file != File::kNone)
      argv.push_back(L"--installerdata=C:\\prefs.json");
    argv.insert(argv.end(), entry.switches.begin(), entry.switches.end());
    std::vector<std::string> asked;
    InitialPreferences preferences;
    preferences.Initialize(
        kit::CommandLineArgs::FromArgv(argv),
        [&entry](const kit::PathName& path, std::string* contents) {
          EXPECT_EQ(path.value(), L"C:\\prefs.json");
          switch (entry.file) {
            case File::kMissing:
              return PreferencesFileRead::kMissing;
            case File::kUnreadable:
              return PreferencesFileRead::kFailed;
            default:
              *contents = entry.text;
              return PreferencesFileRead::kRead;
          }
        },
        [&entry, &asked](std::string_view name) {
          asked.emplace_back(name);
          return std::string(entry.environment);
        });
    EXPECT_EQ(asked, std::vector<std::string>{"OrvaneSoftwareUpdateIsMachine"});
    for (const BoolPreference& expected : entry.bools) {
      bool value = false;
      const bool found = preferences.GetBool(expected.name, &value);
      EXPECT_EQ(found, expected.value.has_value()) << expected.name;
      if (found && expected.value) {
        EXPECT_EQ(value, *expected.value) << expected.name;
      }
      if (std::string_view(expected.name) == "system_level") {
        EXPECT_EQ(preferences.IsSystemLevel(), expected.value.value_or(false));
      }
    }
    std::string log_file = "untouched";
    EXPECT_EQ(preferences.GetString("log_file", &log_file),
              entry.log_file.has_value());
    EXPECT_EQ(log_file, entry.log_file.value_or("untouched"));
    EXPECT_EQ(preferences.read_from_file(), entry.read_from_file);
    EXPECT_TRUE(preferences.root().is_dict());
    if (entry.log_line) {
      EXPECT_NE(log_.text().find(entry.log_line), std::string::npos)
          << log_.text();
    } else {
      EXPECT_EQ(log_.text(), "");
    }
  }
}

TEST_F(InitialPreferencesTest, LegacyImportKeysAreCopiedToTheTopLevel) {
  InitialPreferences preferences;
  ASSERT_TRUE(preferences.Parse(
      R"({"distribution": {"import_bookmarks": true, "import_history": false,
          "import_home_page": "yes"}})"));
  const kit::JsonValue& root = preferences.root();
  EXPECT_EQ(*root.Find("import_bookmarks"), kit::JsonValue(true));
  EXPECT_EQ(*root.Find("import_history"), kit::JsonValue(false));
  EXPECT_EQ(root.Find("import_home_page"), nullptr);
  EXPECT_EQ(root.Find("import_search_engine"), nullptr);
}

TEST_F(InitialPreferencesTest, PathsAndStringsComeFromPlainKeys) {
  InitialPreferences preferences;
  ASSERT_TRUE(preferences.Parse(
      R"({"distribution": {"program_files_dir": "D:\\Apps",
          "a": {"b": "nested"}, "n": 5}})"));
  kit::PathName path;
  ASSERT_TRUE(preferences.GetPath("program_files_dir", &path));
  EXPECT_EQ(path.value(), L"D:\\Apps");
  std::string text;
  EXPECT_FALSE(preferences.GetString("a.b", &text));
  EXPECT_FALSE(preferences.GetString("n", &text));
  bool flag;
  EXPECT_FALSE(preferences.GetBool("n", &flag));
}

TEST_F(InitialPreferencesTest, EmptyPreferencesAnswerNothing) {
  InitialPreferences preferences;
  bool flag;
  std::string text;
  EXPECT_FALSE(preferences.GetBool("system_level", &flag));
  EXPECT_FALSE(preferences.IsSystemLevel());
  EXPECT_FALSE(preferences.GetString("log_file", &text));
  EXPECT_FALSE(preferences.Parse(""));
  EXPECT_FALSE(preferences.read_from_file());
  EXPECT_EQ(log_.text(), "");
}

}  // namespace
}  // namespace installer
