#include "installer/util/versions/generate_visual_elements_manifest_work_item.h"

#include <gtest/gtest.h>

#include <string>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::ReadTestFile;
using test_support::WriteTestFile;

constexpr size_t kStableMode = 0;
constexpr size_t kBetaMode = 1;

class GenerateVisualElementsManifestWorkItemTest : public ::testing::Test {
 protected:
  kit::PathName Manifest() const {
    return scratch_.path().Append(L"tresk.VisualElementsManifest.xml");
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::ScopedLogCapture log_;
  GenerateVisualElementsManifestWorkItem item_{
      scratch_.path(), kit::VersionNumber("156.1.98.0")};
};

TEST_F(GenerateVisualElementsManifestWorkItemTest, WritesTheModesManifest) {
  const struct {
    size_t mode;
    const char* manifest;
  } kCases[] = {
      {kStableMode,
       "<Application "
       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\r\n"
       "  <VisualElements\r\n"
       "      ShowNameOnSquare150x150Logo='on'\r\n"
       "      Square150x150Logo='156.1.98.0\\VisualElements\\Logo.png'\r\n"
       "      Square70x70Logo='156.1.98.0\\VisualElements\\SmallLogo.png'\r\n"
       "      Square44x44Logo='156.1.98.0\\VisualElements\\SmallLogo.png'\r\n"
       "      ForegroundText='light'\r\n"
       "      BackgroundColor='#5F6368'/>\r\n"
       "</Application>\r\n"},
      {kBetaMode,
       "<Application "
       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\r\n"
       "  <VisualElements\r\n"
       "      ShowNameOnSquare150x150Logo='on'\r\n"
       "      Square150x150Logo='156.1.98.0\\VisualElements\\LogoBeta.png'\r\n"
       "      Square70x70Logo='156.1.98.0\\VisualElements\\SmallLogoBeta.png'"
       "\r\n"
       "      Square44x44Logo='156.1.98.0\\VisualElements\\SmallLogoBeta.png'"
       "\r\n"
       "      ForegroundText='light'\r\n"
       "      BackgroundColor='#5F6368'/>\r\n"
       "</Application>\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    install_modes::test_support::UseInstallDetails(c.mode, L"");
    GenerateVisualElementsManifestWorkItem item(
        scratch_.path(), kit::VersionNumber("156.1.98.0"));

    ASSERT_TRUE(item.Do());

    EXPECT_EQ(ReadTestFile(Manifest()), c.manifest);
    EXPECT_TRUE(log_.lines().empty());
    item.Rollback();
    EXPECT_FALSE(kit::PathExists(Manifest()));
  }
}

TEST_F(GenerateVisualElementsManifestWorkItemTest,
       AnExistingManifestFailsAndSurvivesRollback) {
  install_modes::test_support::UseInstallDetails(kStableMode, L"");
  WriteTestFile(Manifest(), "an older manifest");

  EXPECT_FALSE(item_.Do());
  EXPECT_EQ(
      log_.last_line().rfind(
          "Failed creating " + kit::WideToUTF8(Manifest().value()) + ": ", 0),
      0u)
      << log_.last_line();
  item_.Rollback();

  EXPECT_EQ(ReadTestFile(Manifest()), "an older manifest");
}

}  // namespace
}  // namespace installer
