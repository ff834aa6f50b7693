#include "installer/setup/launch/configure_browser_in_directory_win.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

kit::CommandLineArgs WithDirectory(const std::wstring& directory) {
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch("configure-browser-in-directory", directory);
  return command_line;
}

struct RefusedCase {
  const wchar_t* directory;
  const char* line;
};

TEST(ConfigureBrowserInDirectoryTest, AnEmptyOrRelativeDirectoryIsRefused) {
  const RefusedCase cases[] = {
      {L"", "Empty directory specified in --configure-browser-in-directory"},
      {L"Kestrav\\Application",
       "--configure-browser-in-directory must contain an absolute path"},
  };
  for (const RefusedCase& refused : cases) {
    kit::test_support::FakePathAcl acl;
    kit::ScopedPathAclOverride acl_override(&acl);
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(ConfigureBrowserInDirectory(WithDirectory(refused.directory)),
              79);
    EXPECT_EQ(log.text(), std::string(refused.line) + "\n");
    EXPECT_TRUE(acl.calls().empty());
  }
}

TEST(ConfigureBrowserInDirectoryTest, ADirectoryGetsTheCapabilitySidsAccess) {
  kit::test_support::ScratchDir scratch;
  kit::test_support::FakePathAcl acl;
  kit::ScopedPathAclOverride acl_override(&acl);
  EXPECT_EQ(ConfigureBrowserInDirectory(WithDirectory(scratch.path().value())),
            78);
  ASSERT_EQ(acl.calls().size(), 1u);
  EXPECT_EQ(acl.calls()[0].path, scratch.path().value());
  EXPECT_EQ(acl.calls()[0].sids.size(), 2u);
  EXPECT_EQ(acl.calls()[0].access_mask, 0x1200A9u);
  EXPECT_EQ(acl.calls()[0].inheritance, 3u);
}

TEST(ConfigureBrowserInDirectoryTest, AFailedGrantFails) {
  kit::test_support::ScratchDir scratch;
  kit::test_support::FakePathAcl acl;
  kit::ScopedPathAclOverride acl_override(&acl);
  EXPECT_EQ(ConfigureBrowserInDirectory(
                WithDirectory(scratch.Append(L"absent").value())),
            79);
}

}  // namespace
}  // namespace installer
