#include "installer/launchling/payload_resources_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/launchling/testing/fake_file_calls_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::FakeFileCalls;
using test_support::PayloadFixturePath;
using test_support::PayloadImage;
using test_support::ReadFileBytes;
using Names = std::vector<std::wstring>;

class PayloadResourcesTest : public testing::Test {
 protected:
  // A new empty directory in the scratch directory, ending with a backslash.
  std::wstring NewDirectory() {
    const std::wstring path =
        scratch_.PathWithSeparator() + std::to_wstring(directories_++) + L"\\";
    EXPECT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
    return path;
  }

  static Names NamesIn(const std::wstring& dir) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  kit::test_support::ScratchDir scratch_;
  int directories_ = 0;
};

TEST_F(PayloadResourcesTest, EveryLayoutOfTheImageEndsAsTheRulesSay) {
  const std::wstring kArchive = L"TRESK.PACKED.7Z";
  struct Case {
    const wchar_t* image;
    // The write, counted from 1, that fails with ERROR_DISK_FULL.
    size_t failing_write;
    ExitResult result;
    std::wstring archive_name;
    std::wstring archive_type;
    // The file `setup_path` names, and the fixture it must equal when it
    // exists; the directory's contents afterwards.
    std::wstring setup_name;
    const wchar_t* setup_fixture;
    Names files;
    DWORD max_attempts;
  } const cases[] = {
      // `setup` stored plainly comes first, while no cabinet library is loaded.
      {L"plain_setup",
       0,
       {0, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       L"setup_body.bin",
       {L"setup.exe"},
       0},
      {L"shipped",
       0,
       {0, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       L"setup_body.bin",
       {L"setup.exe"},
       1},
      {L"setup_patch",
       0,
       kSetupIsAPatch,
       kArchive,
       L"B7",
       L"SETUP.PATCH",
       L"patch.bin",
       {L"SETUP.PATCH"},
       0},
      {L"renamed_entry",
       0,
       {0, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       L"setup_body.bin",
       {L"setup.exe"},
       1},
      {L"truncated_cabinet",
       0,
       {kSetupExtractionFailed, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       nullptr,
       {},
       1},
      {L"corrupted_cabinet",
       0,
       {kSetupExtractionFailed, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       nullptr,
       {},
       1},
      {L"stray_after_archive",
       0,
       {kSetupExtractionFailed, ERROR_INVALID_DATA},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      {L"stray_before_archive",
       0,
       {kArchiveNotFound, ERROR_INVALID_DATA},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      {L"two_archives",
       0,
       {kArchiveNotFound, ERROR_TOO_MANY_NAMES},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      {L"two_setups",
       0,
       {kSetupExtractionFailed, ERROR_TOO_MANY_NAMES},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      {L"no_archive",
       0,
       {kArchiveNotFound, ERROR_FILE_NOT_FOUND},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      {L"no_setup",
       0,
       {kSetupExtractionFailed, ERROR_FILE_NOT_FOUND},
       kArchive,
       L"B7",
       L"",
       nullptr,
       {},
       0},
      // An empty resource ends its type's enumeration before the archive.
      {L"empty_resource",
       0,
       {kArchiveNotFound, ERROR_FILE_NOT_FOUND},
       L"",
       L"",
       L"",
       nullptr,
       {},
       0},
      // So does a numeric id; the archive's type is passed on as found.
      {L"numeric_id",
       0,
       {0, 0},
       kArchive,
       L"BN",
       L"setup.exe",
       L"setup_body.bin",
       {L"setup.exe"},
       0},
      {L"plain_setup",
       1,
       {kResourceWriteFailed, ERROR_DISK_FULL},
       kArchive,
       L"B7",
       L"setup.exe",
       nullptr,
       {},
       0},
      // The first write is the cabinet's; the second the expanded file's.
      {L"shipped",
       1,
       {kResourceWriteFailed, ERROR_DISK_FULL},
       kArchive,
       L"B7",
       L"SETUP.EX_",
       nullptr,
       {},
       0},
      {L"shipped",
       2,
       {kSetupExtractionFailed, 0},
       kArchive,
       L"B7",
       L"setup.exe",
       nullptr,
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.image << ", failing write " << c.failing_write);
    const bool cabinet_library_loaded = ::GetModuleHandleW(L"cabinet.dll");
    PayloadImage image(c.image);
    ASSERT_NE(image.module(), nullptr);
    const std::wstring temp_dir = NewDirectory();
    FakeFileCalls calls;
    calls.failing_write = c.failing_write;
    wchar_t setup_path[kPathChars] = L"earlier";
    wchar_t archive_name[kPathChars] = L"earlier";
    wchar_t archive_type[kResourceTypeChars] = L"XX";
    DWORD max_attempts = 0;

    EXPECT_EQ(
        ExtractPayloadResources(image.module(), temp_dir.c_str(), setup_path,
                                archive_name, archive_type, &max_attempts),
        c.result);
    EXPECT_EQ(std::wstring(archive_name), c.archive_name);
    EXPECT_EQ(std::wstring(archive_type), c.archive_type);
    EXPECT_EQ(std::wstring(setup_path),
              c.setup_name.empty() ? L"" : temp_dir + c.setup_name);
    if (c.setup_fixture) {
      EXPECT_EQ(ReadFileBytes(setup_path),
                ReadFileBytes(PayloadFixturePath(c.setup_fixture)));
    }
    EXPECT_EQ(NamesIn(temp_dir), c.files);
    EXPECT_EQ(max_attempts, c.max_attempts);
    if (!cabinet_library_loaded && c.max_attempts == 0) {
      EXPECT_EQ(::GetModuleHandleW(L"cabinet.dll"), nullptr);
    }
  }
}

TEST_F(PayloadResourcesTest, ARunningMaximumOfAttemptsIsOnlyRaised) {
  PayloadImage image(L"shipped");
  wchar_t setup_path[kPathChars];
  wchar_t archive_name[kPathChars];
  wchar_t archive_type[kResourceTypeChars];
  DWORD max_attempts = 7;
  EXPECT_EQ(ExtractPayloadResources(
                image.module(), scratch_.PathWithSeparator().c_str(),
                setup_path, archive_name, archive_type, &max_attempts),
            (ExitResult{0, 0}));
  EXPECT_EQ(max_attempts, 7u);
}

TEST_F(PayloadResourcesTest, ASetupPathThatDoesNotFitEndsWith108) {
  PayloadImage image(L"plain_setup");
  // 251 characters leave no room for "setup.exe" and its NUL.
  const std::wstring temp_dir = L"C:\\" + std::wstring(247, L'd') + L"\\";
  wchar_t setup_path[kPathChars];
  wchar_t archive_name[kPathChars];
  wchar_t archive_type[kResourceTypeChars];
  DWORD max_attempts = 0;
  EXPECT_EQ(
      ExtractPayloadResources(image.module(), temp_dir.c_str(), setup_path,
                              archive_name, archive_type, &max_attempts),
      (ExitResult{kPathTooLong, 0}));
  EXPECT_STREQ(setup_path, L"");
}

}  // namespace
}  // namespace launchling
