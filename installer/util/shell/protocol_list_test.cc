#include "installer/util/shell/protocol_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

TEST(ProtocolListTest, PairsComeOutSortedWithTheFirstProgIdOfAProtocol) {
  struct Case {
    const wchar_t* text;
    ProtocolMap expected;
  };
  const Case cases[] = {
      {L"https:B,http:A,http:C", {{L"http", L"A"}, {L"https", L"B"}}},
      {L"  mailto:M  ,, ,tel::T", {{L"mailto", L"M"}, {L"tel", L"T"}}},
      {L"web+x:a:b", {{L"web+x", L"a:b"}}},
      {L"http:A,http:B,http:C", {{L"http", L"A"}}},
      {L"b.c-d:P,a1:Q", {{L"a1", L"Q"}, {L"b.c-d", L"P"}}},
      {L"x:\u00e9\u4e2d", {{L"x", L"\u00e9\u4e2d"}}},
  };
  for (const Case& c : cases) {
    kit::test_support::ScopedLogCapture log;
    const std::optional<ProtocolMap> protocols = SplitKeyValuePairList(c.text);
    ASSERT_TRUE(protocols.has_value()) << c.text;
    EXPECT_EQ(*protocols, c.expected) << c.text;
    EXPECT_EQ(log.text(), "") << c.text;
  }
}

TEST(ProtocolListTest, MalformedListIsAbsentWithAnErrorNamingThePiece) {
  struct Case {
    const wchar_t* text;
    const char* logged;
  };
  const Case cases[] = {
      {L",, ,", "The protocol list \",, ,\" holds no protocol"},
      {L"", "The protocol list \"\" holds no protocol"},
      {L"http", "The protocol list piece \"http\" has no \":\""},
      {L":x", "The protocol list piece \":x\" has no protocol"},
      {L"http:A,ht\tp:X",
       "The protocol list piece \"ht\\x09p:X\" names a protocol that is no "
       "URL scheme"},
      {L"ht\tp:X",
       "The protocol list piece \"ht\\x09p:X\" names a protocol that is no "
       "URL scheme"},
      {L"a\\b:X",
       "The protocol list piece \"a\\b:X\" names a protocol that is no URL "
       "scheme"},
      {L"1http:X",
       "The protocol list piece \"1http:X\" names a protocol that is no URL "
       "scheme"},
      {L"http:", "The protocol list piece \"http:\" has no ProgId"},
      {L" mailto : x",
       "The protocol list piece \"mailto : x\" names a protocol that is no "
       "URL scheme"},
      {L"http:::", "The protocol list piece \"http:::\" has no ProgId"},
      {L"h/p:X",
       "The protocol list piece \"h/p:X\" names a protocol that is no URL "
       "scheme"},
  };
  for (const Case& c : cases) {
    kit::test_support::ScopedLogCapture log;
    EXPECT_FALSE(SplitKeyValuePairList(c.text).has_value()) << c.text;
    EXPECT_EQ(log.lines().size(), 1u) << c.text;
    EXPECT_EQ(log.last_line(), c.logged) << c.text;
  }
}

TEST(ProtocolListTest, TextReadsBackToTheSameMap) {
  const ProtocolMap protocols = {
      {L"http", L"KestravHTML.abc"}, {L"https", L"P"}, {L"web+a", L"a:b"}};
  const std::wstring text = ProtocolListText(protocols);
  EXPECT_EQ(text, L"http:KestravHTML.abc,https:P,web+a:a:b");
  const std::optional<ProtocolMap> back = SplitKeyValuePairList(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, protocols);
  EXPECT_EQ(ProtocolListText({}), L"");
}

}  // namespace
}  // namespace installer
