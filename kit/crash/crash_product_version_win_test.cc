#include "kit/crash/crash_product_version_win.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(CrashProductVersionTest,
     ComesFromTheFilesVersionResourceOrNamesADevelopersBuild) {
  const struct {
    const wchar_t* file;
    const wchar_t* version;
    const wchar_t* special_build;
  } cases[] = {
      {L"with_version.dll", L"1.2.3.4-test", L"nightly build"},
      {L"no_version.dll", L"0.0.0.0-devel", L""},
      {L"missing.dll", L"0.0.0.0-devel", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CrashProductInfo info;
    info.product_name = L"product";
    info.special_build = L"left over";
    info.channel_name = L"beta";
    ReadCrashProductVersion(
        PathName(KESTRAV_BINARY_DIR L"/kit/win/version_fixtures")
            .Append(c.file),
        &info);
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.special_build, c.special_build);
    EXPECT_EQ(info.product_name, L"product");
    EXPECT_EQ(info.channel_name, L"beta");
  }
}

}  // namespace
}  // namespace kit
