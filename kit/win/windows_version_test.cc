#include "kit/win/windows_version.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(WindowsVersionTest, MapsEachNumberToTheReleaseThatCarriesIt) {
  struct Case {
    WindowsVersionNumber number;
    WindowsVersion expected;
  };
  const Case cases[] = {
      {{5, 0, 2195}, WindowsVersion::kPreXp},
      {{5, 1, 2600}, WindowsVersion::kXp},
      {{5, 2, 3790}, WindowsVersion::kServer2003},
      {{6, 1, 7601}, WindowsVersion::kWin7},
      {{6, 3, 9600}, WindowsVersion::kWin8_1},
      {{10, 0, 10240}, WindowsVersion::kWin10},
      {{10, 0, 17134}, WindowsVersion::kWin10_1803},
      {{10, 0, 17762}, WindowsVersion::kWin10_1803},
      {{10, 0, 17763}, WindowsVersion::kWin10_1809},
      {{10, 0, 18362}, WindowsVersion::kWin10_1903},
      {{10, 0, 19045}, WindowsVersion::kWin10_22H2},
      {{10, 0, 21999}, WindowsVersion::kServer2022},
      {{10, 0, 22000}, WindowsVersion::kWin11},
      {{10, 0, 26100}, WindowsVersion::kWin11_24H2},
      {{10, 0, 30000}, WindowsVersion::kLatest},
      {{11, 0, 0}, WindowsVersion::kLatest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsVersionFromNumber(c.number), c.expected)
        << c.number.major << "." << c.number.minor << "." << c.number.build;
  }
}

TEST(WindowsVersionTest, KeepsTheValuesCallersCompareWith) {
  EXPECT_EQ(static_cast<int>(WindowsVersion::kWin10_1809), 13);
  EXPECT_EQ(static_cast<int>(WindowsVersion::kWin11), 22);
  EXPECT_EQ(static_cast<int>(WindowsVersion::kWin11_24H2), 25);
}

// The test prefix is set to report Windows 10 version 1903.
TEST(WindowsVersionTest, ReadsTheRealVersionFromTheKernel) {
  const WindowsVersionNumber number = GetWindowsVersionNumber();
  EXPECT_EQ(number.major, 10u);
  EXPECT_EQ(number.minor, 0u);
  EXPECT_EQ(number.build, 18362u);
  EXPECT_EQ(GetWindowsVersion(), WindowsVersion::kWin10_1903);
}

TEST(WindowsVersionTest, OverrideAnswersForItsScopeAndNests) {
  {
    ScopedWindowsVersionOverride outer({6, 3, 9600});
    EXPECT_EQ(GetWindowsVersion(), WindowsVersion::kWin8_1);
    {
      ScopedWindowsVersionOverride inner({10, 0, 22000});
      EXPECT_EQ(GetWindowsVersion(), WindowsVersion::kWin11);
      EXPECT_EQ(GetWindowsVersionNumber().build, 22000u);
    }
    EXPECT_EQ(GetWindowsVersion(), WindowsVersion::kWin8_1);
  }
  EXPECT_EQ(GetWindowsVersionNumber().build, 18362u);
}

}  // namespace
}  // namespace kit
