#include "installer/setup/update_items/helper_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(HelperPathsTest, EachHelperLiesInTheVersionDirectory) {
  using PathFunction =
      kit::PathName (*)(const kit::PathName&, const kit::VersionNumber&);
  struct Case {
    PathFunction function;
    const wchar_t* file_name;
  };
  const Case cases[] = {
      {GetElevationServicePath, L"elevation_service.exe"},
      {GetTracingServicePath, L"elevated_tracing_service.exe"},
      {GetNotificationHelperPath, L"notification_helper.exe"},
      {GetWerHelperPath, L"tresk_wer.dll"},
  };
  const kit::PathName target(L"C:\\Program Files\\Kestrav\\Application");
  const kit::VersionNumber version("120.0.6099.5");
  for (const Case& c : cases) {
    EXPECT_EQ(c.function(target, version).value(),
              L"C:\\Program Files\\Kestrav\\Application\\120.0.6099.5\\" +
                  std::wstring(c.file_name));
  }
}

}  // namespace
}  // namespace installer
