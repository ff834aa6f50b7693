#include "kit/path_lookup.h"

#include <gtest/gtest.h>

#include <map>

namespace kit {
namespace {

// Test providers are plain functions, so they report to globals.
PathLookup* g_lookup = nullptr;
std::map<int, int> g_calls;
bool g_fail = false;

// Keys 100 to 109: "C:\a\<key>"; key 109 is built on key 100 through the
// lookup.
bool ProviderA(int key, PathName* path) {
  ++g_calls[key];
  if (g_fail) return false;
  if (key == 109) {
    PathName base;
    if (!g_lookup->Get(100, &base)) return false;
    *path = base.Append(L"built");
    return true;
  }
  *path = PathName(L"C:\\a").Append(std::to_wstring(key));
  return true;
}

bool ProviderB(int key, PathName* path) {
  ++g_calls[key];
  *path = PathName(L"D:\\b");
  return true;
}

class PathLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lookup = &lookup_;
    g_calls.clear();
    g_fail = false;
    lookup_.RegisterProvider(&ProviderA, 100, 110);
    lookup_.RegisterProvider(&ProviderB, 200, 203);
  }
  void TearDown() override { g_lookup = nullptr; }

  // The lookup's answer, or "none".
  std::wstring Answer(int key) {
    PathName path(L"untouched");
    if (!lookup_.Get(key, &path)) {
      EXPECT_EQ(path.value(), L"untouched") << key;
      return L"none";
    }
    return path.value();
  }

  PathLookup lookup_;
};

TEST_F(PathLookupTest, EachKeyGoesToTheProviderOfItsRange) {
  struct Case {
    int key;
    const wchar_t* answer;
  } cases[] = {
      {99, L"none"},        {100, L"C:\\a\\100"},
      {105, L"C:\\a\\105"}, {109, L"C:\\a\\100\\built"},
      {110, L"none"},       {200, L"D:\\b"},
      {202, L"D:\\b"},      {203, L"none"},
      {-1, L"none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Answer(c.key), c.answer) << c.key;
}

TEST_F(PathLookupTest, AnAnswerIsKeptAndAFailureIsAskedAgain) {
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
  EXPECT_EQ(g_calls[105], 1);

  g_fail = true;
  EXPECT_EQ(Answer(106), L"none");
  EXPECT_EQ(Answer(106), L"none");
  EXPECT_EQ(g_calls[106], 2);
  g_fail = false;
  EXPECT_EQ(Answer(106), L"C:\\a\\106");
}

TEST_F(PathLookupTest, AnOverrideWinsOverAKeptAnswerAndOverridesNest) {
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
  {
    ScopedPathOverride outer(lookup_, 105, PathName(L"E:\\outer"));
    EXPECT_EQ(Answer(105), L"E:\\outer");
    {
      ScopedPathOverride inner(lookup_, 105, PathName(L"E:\\inner"));
      EXPECT_EQ(Answer(105), L"E:\\inner");
    }
    EXPECT_EQ(Answer(105), L"E:\\outer");
  }
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
}

TEST_F(PathLookupTest, AnOverrideAlsoAnswersAKeyNoProviderHas) {
  ScopedPathOverride unowned(lookup_, 5000, PathName(L"F:\\x"));
  EXPECT_EQ(Answer(5000), L"F:\\x");
}

TEST_F(PathLookupTest, AnswersBuiltOnAnOverriddenKeyFollowIt) {
  EXPECT_EQ(Answer(109), L"C:\\a\\100\\built");
  {
    ScopedPathOverride moved(lookup_, 100, PathName(L"E:\\moved"));
    EXPECT_EQ(Answer(109), L"E:\\moved\\built");
  }
  EXPECT_EQ(Answer(109), L"C:\\a\\100\\built");
}

TEST_F(PathLookupTest, ClearingTheCacheAsksTheProvidersAgain) {
  EXPECT_EQ(Answer(200), L"D:\\b");
  lookup_.ClearCache();
  EXPECT_EQ(Answer(200), L"D:\\b");
  EXPECT_EQ(g_calls[200], 2);
}

TEST_F(PathLookupTest, RegisteringTheSameRangeAgainChangesNothing) {
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
  lookup_.RegisterProvider(&ProviderA, 100, 110);
  EXPECT_EQ(Answer(105), L"C:\\a\\105");
  EXPECT_EQ(g_calls[105], 1);
}

TEST_F(PathLookupTest, ProvidersCanOwnAdjacentRanges) {
  lookup_.RegisterProvider(&ProviderB, 110, 120);
  EXPECT_EQ(Answer(109), L"C:\\a\\100\\built");
  EXPECT_EQ(Answer(110), L"D:\\b");
}

using PathLookupDeathTest = PathLookupTest;

TEST_F(PathLookupDeathTest, AnOverlappingRangeEndsTheProcess) {
  EXPECT_DEATH(lookup_.RegisterProvider(&ProviderB, 109, 111),
               "overlap a registered range 100 to 109");
  EXPECT_DEATH(lookup_.RegisterProvider(&ProviderA, 100, 105), "overlap");
  EXPECT_DEATH(lookup_.RegisterProvider(&ProviderB, 300, 300), "empty");
}

}  // namespace
}  // namespace kit
