#include "installer/setup/unpack/archive_version_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

TEST(ArchiveVersionTest, TheHighestVersionDirectoryWins) {
  struct Case {
    std::vector<std::wstring> directories;
    std::vector<std::wstring> files;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{L"1.2.3.4", L"1.10.0.0"}, {}, "1.10.0.0"},
      {{L"0.0.0.0"}, {}, std::nullopt},
      {{L"Locales", L"not.a.version", L"1.2.x"}, {}, std::nullopt},
      {{L"Locales", L"3.0"}, {L"9.9.9.9"}, "3.0"},
      {{L"2.0.0.0", L"01.5.0.0", L"1.99"}, {}, "2.0.0.0"},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    kit::test_support::ScratchDir root;
    for (const std::wstring& name : c.directories)
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(root.Append(name), nullptr));
    for (const std::wstring& name : c.files) {
      kit::OpenedFile(root.Append(name), kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                             kit::OpenedFile::FLAG_WRITE);
    }
    const std::optional<kit::VersionNumber> version =
        GetVersionFromArchiveDir(root.path());
    ASSERT_EQ(version.has_value(), c.expected.has_value())
        << (c.directories.empty() ? "" : kit::WideToUTF8(c.directories[0]));
    if (version) {
      EXPECT_EQ(version->ToString(), *c.expected);
    }
  }
}

TEST(ArchiveVersionTest, AMissingDirectoryHasNoVersion) {
  kit::test_support::ScratchDir root;
  EXPECT_FALSE(GetVersionFromArchiveDir(root.Append(L"absent")));
}

TEST(ArchiveVersionTest, OnlyImmediateSubdirectoriesCount) {
  kit::test_support::ScratchDir root;
  ASSERT_TRUE(
      kit::CreateDirectoryAndGetError(root.Append(L"1.0.0.0"), nullptr));
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(root.Append(L"1.0.0.0\\5.0.0.0"),
                                              nullptr));
  EXPECT_EQ(GetVersionFromArchiveDir(root.path())->ToString(), "1.0.0.0");
}

}  // namespace
}  // namespace installer
