#include "installer/util/updater/active_setup_version.h"

#include <gtest/gtest.h>

#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

struct VersionCase {
  const wchar_t* existing;
  const wchar_t* update;
  const wchar_t* bump;
};

TEST(ComputeActiveSetupVersionTest, RepairsAndRaisesTheVersion) {
  const VersionCase cases[] = {
      {L"", L"43,0,0,0", L"43,0,0,0"},
      {L"42,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"43,5,7,1", L"43,5,7,1", L"43,5,8,1"},
      // The major is always set to 43, even downwards.
      {L"44,5,7,1", L"43,5,7,1", L"43,5,8,1"},
      {L"43, 2 ,x,1", L"43,2,x,1", L"43,2,1,1"},
      {L"43,1,2", L"43,1,2,0", L"43,1,3,0"},
      {L"43,1,2,3,4", L"43,1,2,3", L"43,1,3,3"},
      {L"43,,1,2,3", L"43,1,2,3", L"43,1,3,3"},
      {L"-1,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"+43,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"4294967296,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"43,5,4294967295,1", L"43,5,4294967295,1", L"43,5,0,1"},
      {L"43,5,4294967296,1", L"43,5,4294967296,1", L"43,5,1,1"},
      {L"\u300043\u3000,\u00a05\u2029,7,1", L"43,5,7,1", L"43,5,8,1"},
      {L"43,5,007,1", L"43,5,007,1", L"43,5,8,1"},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "existing #" << (&c - cases));
    kit::test_support::ScopedLogCapture capture(kit::LOG_WARNING);
    EXPECT_EQ(
        ComputeActiveSetupVersion(c.existing, ActiveSetupOperation::UPDATE),
        c.update);
    EXPECT_EQ(ComputeActiveSetupVersion(
                  c.existing,
                  ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER),
              c.bump);
  }
}

TEST(ComputeActiveSetupVersionTest, WarnsAboutAnUnreadableTrigger) {
  kit::test_support::ScopedLogCapture capture(kit::LOG_WARNING);
  EXPECT_EQ(ComputeActiveSetupVersion(
                L"43, 2 ,x,1",
                ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER),
            L"43,2,1,1");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.last_line(),
            "Couldn't process previous SELECTIVE_TRIGGER Active Setup version "
            "component: x");

  capture.Clear();
  ComputeActiveSetupVersion(L"43,5,7,1", ActiveSetupOperation::UPDATE);
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace installer
