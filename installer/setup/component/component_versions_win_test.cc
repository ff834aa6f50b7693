#include "installer/setup/component/component_versions_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::FaultInjectingFileSystem;

class ComponentVersionsTest : public testing::Test {
 protected:
  // A directory `name` in the root, with a manifest when asked.
  kit::PathName Make(const std::wstring& name, bool manifest) {
    const kit::PathName dir = scratch_.Append(name);
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(dir, nullptr));
    if (manifest)
      test_support::WriteTestFile(dir.Append(L"manifest.json"), "{}");
    return dir;
  }

  kit::test_support::ScratchDir scratch_;
};

TEST_F(ComponentVersionsTest, AVersionNeedsAValidNameAndAManifest) {
  const struct {
    const wchar_t* name;
    bool manifest;
    const char* expected;  // Null when no version.
  } cases[] = {
      {L"1.2.3", true, "1.2.3"},  {L"7", true, "7"},
      {L"1.2.3", false, nullptr}, {L"1.x", true, nullptr},
      {L"01.2", true, nullptr},
  };
  for (const auto& c : cases) {
    kit::test_support::ScratchDir scratch;
    const kit::PathName dir = scratch.Append(c.name);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(dir, nullptr));
    if (c.manifest)
      test_support::WriteTestFile(dir.Append(L"manifest.json"), "{}");
    const std::optional<kit::VersionNumber> version = GetComponentVersion(dir);
    EXPECT_EQ(version ? version->ToString() : "none",
              c.expected ? c.expected : "none")
        << c.name;
  }
}

TEST_F(ComponentVersionsTest, TheHighestCountsOnlyInstalledVersions) {
  EXPECT_FALSE(GetHighestInstalledVersion(scratch_.path()));
  EXPECT_FALSE(GetHighestInstalledVersion(scratch_.Append(L"missing")));
  Make(L"1.2", true);
  Make(L"1.10", true);
  Make(L"9.0", false);
  Make(L"1.10.0", true);
  test_support::WriteTestFile(scratch_.Append(L"20.0"),
                              "a file, not a version");
  const std::optional<kit::VersionNumber> highest =
      GetHighestInstalledVersion(scratch_.path());
  ASSERT_TRUE(highest);
  EXPECT_EQ(*highest, kit::VersionNumber("1.10"));
}

TEST_F(ComponentVersionsTest, DeletesLowerAndInvalidVersionsAndKeepsTheRest) {
  Make(L"1.0", true);
  Make(L"2.0", false);
  Make(L"junk", false);
  Make(L"2.0.0", true);
  Make(L"3.0", true);
  test_support::WriteTestFile(scratch_.Append(L"file.txt"), "stays");
  DeleteOldComponentVersions(scratch_.path(), kit::VersionNumber("2.0"));
  EXPECT_EQ(scratch_.Names(),
            (std::vector<std::wstring>{L"2.0.0", L"3.0", L"file.txt"}));
}

TEST_F(ComponentVersionsTest, AnUndeletableVersionIsLeftForTheRestart) {
  const kit::PathName old = Make(L"1.0", true);
  FaultInjectingFileSystem fs;
  fs.AddFault({.op = FaultInjectingFileSystem::Op::kRemoveTree, .path = old});
  ScopedFileSystemOverride fs_override(&fs);
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
  DeleteOldComponentVersions(scratch_.path(), kit::VersionNumber("2.0"));
  EXPECT_TRUE(kit::DirectoryExists(old));
  EXPECT_NE(log.text().find("Failed to delete old or invalid component "
                            "directory"),
            std::string::npos);
  // The directory itself is scheduled, after what is in it.
  bool scheduled = false;
  for (const FaultInjectingFileSystem::Call& call :
       fs.CallsOf(FaultInjectingFileSystem::Op::kMove)) {
    if (call.path == old && call.other.empty() &&
        (call.flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
      scheduled = true;
    }
  }
  EXPECT_TRUE(scheduled);
}

}  // namespace
}  // namespace installer
