#include "kit/json/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

struct DialectCase {
  const char* name;
  std::string_view text;
  bool accepted;
};

// The dialect, case by case: what the reader takes beyond standard JSON and
// what it refuses.
const DialectCase kDialect[] = {
    {"plain object", R"({"a": 1})", true},
    {"byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", true},
    {"line comment", "// lead\n{\"a\": 1 // tail\n}", true},
    {"block comment", "/* lead */{\"a\": /* in */ 1}/* tail */", true},
    {"hex escape", R"(["\x41\xe9"])", true},
    {"raw line feed in a string", "[\"a\nb\"]", true},
    {"raw carriage return in a string", "[\"a\r\nb\"]", true},
    {"null and real numbers", "[null, -0.5, 1e3, 2E-2, 3000000000]", true},
    {"surrogate pair escape", R"(["\ud83d\ude00"])", true},
    {"nested to the limit", "", true},  // Filled in by the test.
    {"trailing comma in a list", "[1, 2,]", false},
    {"trailing comma in an object", R"({"a": 1,})", false},
    {"raw tab in a string", "[\"a\tb\"]", false},
    {"raw NUL in a string", std::string_view("[\"a\0b\"]", 7), false},
    {"vertical tab escape", R"(["\v"])", false},
    {"short hex escape", R"(["\x4"])", false},
    {"lone surrogate escape", R"(["\ud800"])", false},
    {"invalid UTF-8 in a string", "[\"\xC0\xAF\"]", false},
    {"invalid UTF-8 in a comment", "// \xFF\n[1]", false},
    {"encoded surrogate", "[\"\xED\xA0\x80\"]", false},
    {"truncated UTF-8", "[\"\xE2\x82\"]", false},
    {"nested past the limit", "", false},  // Filled in by the test.
    {"unterminated comment", "[1] /* open", false},
    {"single quotes", "['a']", false},
    {"unquoted key", "{a: 1}", false},
    {"leading zero", "[01]", false},
    {"bare fraction", "[.5]", false},
    {"number beyond a double", "[1e999]", false},
    {"two values", "[1] [2]", false},
    {"empty text", "", false},
    {"only a comment", "// nothing", false},
};

std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReaderTest, AcceptsAndRefusesTheDialect) {
  for (const DialectCase& entry : kDialect) {
    std::string text(entry.text);
    if (std::string_view(entry.name) == "nested to the limit")
      text = Nested(kJsonMaxDepth);
    if (std::string_view(entry.name) == "nested past the limit")
      text = Nested(kJsonMaxDepth + 1);
    JsonError error;
    const bool accepted = ReadJson(text, &error).has_value();
    EXPECT_EQ(accepted, entry.accepted)
        << entry.name << ": " << error.ToString();
    if (!accepted) {
      EXPECT_FALSE(error.message.empty()) << entry.name;
      EXPECT_GE(error.line, 1) << entry.name;
      EXPECT_GE(error.column, 1) << entry.name;
    }
  }
}

TEST(JsonReaderTest, HexEscapeYieldsThatCharacterAsUtf8) {
  auto value = ReadJson(R"(["\x41\xe9\x00"])");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetList()[0].GetString(), std::string("A\xC3\xA9\0", 4));
}

TEST(JsonReaderTest, ReadsEveryKind) {
  auto value = ReadJson(
      R"({"n": null, "t": true, "f": false, "i": -12, "big": 3000000000,
          "r": 2.5, "s": "a\"\\\/\b\f\n\r\t\u00e9", "l": [1, "x"], "d": {}})");
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->Find("n")->is_null());
  EXPECT_TRUE(value->Find("t")->GetBool());
  EXPECT_FALSE(value->Find("f")->GetBool());
  EXPECT_EQ(value->Find("i")->GetInt(), -12);
  EXPECT_EQ(value->Find("big")->GetDouble(), 3000000000.0);
  EXPECT_TRUE(value->Find("big")->is_double());
  EXPECT_EQ(value->Find("r")->GetDouble(), 2.5);
  EXPECT_EQ(value->Find("s")->GetString(), "a\"\\/\b\f\n\r\t\xC3\xA9");
  EXPECT_EQ(value->Find("l")->GetList().size(), 2u);
  EXPECT_TRUE(value->Find("d")->GetDict().empty());
}

TEST(JsonReaderTest, ErrorsNameLineAndColumn) {
  struct Case {
    std::string_view text;
    int line;
    int column;
    const char* message;
  } cases[] = {
      {"{\n  \"a\": 1,\n}", 2, 9, "Trailing comma not allowed."},
      {"[\"\xC3\xA9\",\r\n \"\\v\"]", 2, 3, "Invalid escape sequence."},
      {"[1,\r 2\n, \xFF]", 3, 3, "Invalid UTF-8."},
      {"[\"a\tb\"]", 1, 4, "Control character in a string."},
  };
  for (const Case& entry : cases) {
    JsonError error;
    EXPECT_FALSE(ReadJson(entry.text, &error));
    EXPECT_EQ(error.line, entry.line) << entry.text;
    EXPECT_EQ(error.column, entry.column) << entry.text;
    EXPECT_EQ(error.message, entry.message) << entry.text;
  }
  JsonError error{"Trailing comma not allowed.", 2, 9};
  EXPECT_EQ(error.ToString(),
            "Line: 2, column: 9, Trailing comma not allowed.");
}

TEST(JsonReaderTest, DeepNestingIsAnErrorNotAStackOverflow) {
  for (char open : {'[', '{'}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open == '[' ? "[" : "{\"a\":";
    JsonError error;
    EXPECT_FALSE(ReadJson(text, &error));
    EXPECT_EQ(error.message, "Nesting too deep.");
    EXPECT_EQ(error.line, 1);
  }
}

}  // namespace
}  // namespace kit
