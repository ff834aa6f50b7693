#include "installer/util/operations/current_date_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace installer {
namespace {

TEST(CurrentDateTest, TodayIsEightDigitsOfTheLocalDate) {
  SYSTEMTIME before;
  ::GetLocalTime(&before);
  const std::wstring date = GetCurrentDate();
  SYSTEMTIME after;
  ::GetLocalTime(&after);
  ASSERT_EQ(date.size(), 8u);
  for (wchar_t c : date) EXPECT_TRUE(c >= L'0' && c <= L'9') << date;
  // The day may turn between the readings.
  const auto text = [](const SYSTEMTIME& t) {
    wchar_t buffer[9];
    swprintf(buffer, 9, L"%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
    return std::wstring(buffer);
  };
  EXPECT_TRUE(date == text(before) || date == text(after)) << date.c_str();
}

}  // namespace
}  // namespace installer
