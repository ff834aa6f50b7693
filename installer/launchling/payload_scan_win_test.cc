#include "installer/launchling/payload_scan_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launchling {
namespace {

const char kArchiveBytes[] = "archive";
const char kSetupBytes[] = "setup";
const char kOtherBytes[] = "other";

TEST(PayloadScanTest, NamesAreClassifiedByPrefixWithoutCase) {
  const std::wstring too_long = L"TRESK" + std::wstring(255, L'X');
  const std::wstring just_fits = L"SETUP" + std::wstring(254, L'X');
  struct Resource {
    std::wstring name;
    const char* data;
  };
  struct Case {
    const char* name;
    std::vector<Resource> resources;
    // After the last resource.
    bool go_on;
    DWORD error;
    std::wstring archive_name;
    std::wstring setup_name;
    const char* setup_data;
  } const cases[] = {
      {"archive",
       {{L"TRESK.PACKED.7Z", kArchiveBytes}},
       true,
       0,
       L"TRESK.PACKED.7Z",
       L"",
       nullptr},
      {"setup in lower case",
       {{L"setup.ex_", kSetupBytes}},
       true,
       0,
       L"",
       L"setup.ex_",
       kSetupBytes},
      {"both",
       {{L"Tresk.7z", kArchiveBytes}, {L"SeTuP", kSetupBytes}},
       true,
       0,
       L"Tresk.7z",
       L"SeTuP",
       kSetupBytes},
      {"a second archive",
       {{L"TRESK.ONE", kArchiveBytes}, {L"TRESK.TWO", kOtherBytes}},
       false,
       ERROR_TOO_MANY_NAMES,
       L"TRESK.ONE",
       L"",
       nullptr},
      {"a second setup",
       {{L"SETUP.EX_", kSetupBytes}, {L"SETUP.BIN", kOtherBytes}},
       false,
       ERROR_TOO_MANY_NAMES,
       L"",
       L"SETUP.EX_",
       kSetupBytes},
      {"a stray name",
       {{L"STRAY.BIN", kOtherBytes}},
       false,
       ERROR_INVALID_DATA,
       L"",
       L"",
       nullptr},
      {"a prefix alone is not enough",
       {{L"TRES", kOtherBytes}},
       false,
       ERROR_INVALID_DATA,
       L"",
       L"",
       nullptr},
      {"an archive name of 260 characters",
       {{too_long, kArchiveBytes}},
       false,
       ERROR_FILENAME_EXCED_RANGE,
       L"",
       L"",
       nullptr},
      {"a setup name of 259 characters",
       {{just_fits, kSetupBytes}},
       true,
       0,
       L"",
       just_fits,
       kSetupBytes},
      {"a setup name of 260 characters",
       {{just_fits + L"X", kSetupBytes}},
       false,
       ERROR_FILENAME_EXCED_RANGE,
       L"",
       L"",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayloadScan scan;
    bool go_on = true;
    for (const Resource& resource : c.resources) {
      ASSERT_TRUE(go_on);
      go_on = ClassifyPayloadResource(&scan, resource.name.c_str(),
                                      resource.data, 5);
    }
    EXPECT_EQ(go_on, c.go_on);
    EXPECT_EQ(scan.error, c.error);
    EXPECT_EQ(std::wstring(scan.archive_name), c.archive_name);
    EXPECT_EQ(std::wstring(scan.setup_name), c.setup_name);
    EXPECT_EQ(scan.setup_data, c.setup_data);
    EXPECT_EQ(scan.setup_size, c.setup_data ? 5u : 0u);
    EXPECT_STREQ(scan.archive_type, L"");
    EXPECT_STREQ(scan.setup_type, L"");
  }
}

}  // namespace
}  // namespace launchling
