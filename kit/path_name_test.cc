#include "kit/path_name.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(PathNameTest, Append) {
  struct Case {
    const wchar_t* base;
    const wchar_t* component;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\a", L"b", L"C:\\a\\b"},
      {L"C:\\a\\", L"b", L"C:\\a\\b"},
      {L"C:\\a", L"\\b", L"C:\\a\\b"},
      {L"C:", L"b", L"C:b"},
      {L"", L"b", L"b"},
      {L"C:\\a", L"b\\c.txt", L"C:\\a\\b\\c.txt"},
      {L"a/", L"b", L"a/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathName(c.base).Append(c.component).value(), c.expected)
        << c.base;
  }
}

TEST(PathNameTest, DirNameAndBaseName) {
  struct Case {
    const wchar_t* path;
    const wchar_t* dir;
    const wchar_t* base;
  } cases[] = {
      {L"C:\\a\\b.txt", L"C:\\a", L"b.txt"},
      {L"C:\\a\\b\\", L"C:\\a", L"b"},
      {L"C:\\a", L"C:\\", L"a"},
      {L"C:\\", L"C:\\", L"C:\\"},
      {L"C:", L"C:", L"C:"},
      {L"C:a", L"C:", L"a"},
      {L"a", L".", L"a"},
      {L"a\\\\b", L"a", L"b"},
      {L"\\\\server\\share\\x", L"\\\\server\\share", L"x"},
      {L"\\\\server", L"\\\\", L"server"},
      {L"\\a", L"\\", L"a"},
      {L"Z:/host/dir/file", L"Z:/host/dir", L"file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathName(c.path).DirName().value(), c.dir) << c.path;
    EXPECT_EQ(PathName(c.path).BaseName().value(), c.base) << c.path;
  }
}

TEST(PathNameTest, Extension) {
  EXPECT_EQ(PathName(L"C:\\a\\b.tar.gz").Extension(), L".gz");
  EXPECT_EQ(PathName(L"C:\\a.dir\\b").Extension(), L"");
  EXPECT_EQ(PathName(L"C:\\a\\.hidden").Extension(), L"");
  EXPECT_EQ(PathName(L"C:\\a\\x.EXE").Extension(), L".EXE");
  EXPECT_EQ(PathName(L"..").Extension(), L"");
}

TEST(PathNameTest, IsAbsolute) {
  EXPECT_TRUE(PathName(L"C:\\x").IsAbsolute());
  EXPECT_TRUE(PathName(L"c:/x").IsAbsolute());
  EXPECT_TRUE(PathName(L"\\\\server\\share").IsAbsolute());
  EXPECT_FALSE(PathName(L"C:x").IsAbsolute());
  EXPECT_FALSE(PathName(L"\\x").IsAbsolute());
  EXPECT_FALSE(PathName(L"x\\y").IsAbsolute());
  EXPECT_FALSE(PathName(L"").IsAbsolute());
}

TEST(PathNameTest, ReferencesParent) {
  struct Case {
    const wchar_t* path;
    bool expected;
  } cases[] = {
      {L"..", true},         {L"a\\..\\b", true},  {L"a/../b", true},
      {L"...", true},        {L"a\\.. ", true},    {L"a\\ ..\\b", true},
      {L"a\\..\t", true},    {L"a\\\r..\n", true}, {L"a\\.\\b", false},
      {L"a\\. .\\b", false}, {L"a..b", false},     {L"..a", false},
      {L"a\\b..", false},    {L"C:\\x", false},    {L"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathName(c.path).ReferencesParent(), c.expected) << c.path;
  }
}

TEST(PathNameTest, IsParent) {
  const PathName dest(L"C:\\Dest");
  EXPECT_TRUE(dest.IsParent(PathName(L"C:\\Dest\\a")));
  EXPECT_TRUE(dest.IsParent(PathName(L"c:/dest/a/b")));
  EXPECT_FALSE(dest.IsParent(PathName(L"C:\\Dest")));
  EXPECT_FALSE(dest.IsParent(PathName(L"C:\\Destination\\a")));
  EXPECT_FALSE(dest.IsParent(PathName(L"C:\\Dest\\..\\a")));
  EXPECT_FALSE(dest.IsParent(PathName(L"D:\\Dest\\a")));
  EXPECT_FALSE(PathName().IsParent(PathName(L"a")));
}

TEST(PathNameTest, GetComponents) {
  EXPECT_EQ(PathName(L"C:/a\\\\b\\").GetComponents(),
            (std::vector<std::wstring>{L"C:\\", L"a", L"b"}));
  EXPECT_EQ(PathName(L"a\\b").GetComponents(),
            (std::vector<std::wstring>{L"a", L"b"}));
}

}  // namespace
}  // namespace kit
