#include "installer/launchling/launch_file_lock_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "installer/launchling/delete_with_retries_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

constexpr wchar_t kImage[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/payload_images/shipped.dll";

DWORD RenameError(const std::wstring& from, const std::wstring& to) {
  if (::MoveFileExW(from.c_str(), to.c_str(), 0)) return ERROR_SUCCESS;
  return ::GetLastError();
}

class LaunchFileLockTest : public testing::Test {
 protected:
  LaunchFileLockTest()
      : own_file_(scratch_.Append(L"launchling.exe").value()),
        temp_dir_(scratch_.Append(L"CR_0A1B2.tmp").value()) {
    EXPECT_TRUE(::CopyFileW(kImage, own_file_.c_str(), FALSE));
    std::filesystem::create_directory(temp_dir_);
  }

  kit::test_support::ScratchDir scratch_;
  std::wstring own_file_;
  std::wstring temp_dir_;
};

TEST_F(LaunchFileLockTest, NeitherCanBeRenamedWrittenOrDeletedWhileHeld) {
  LaunchFileLock lock;
  ASSERT_TRUE(lock.Hold(own_file_.c_str(), (temp_dir_ + L"\\").c_str()));
  EXPECT_EQ(RenameError(own_file_, own_file_ + L".old"),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(RenameError(temp_dir_, temp_dir_ + L".old"),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  const HANDLE writer =
      ::CreateFileW(own_file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(::DeleteFileW(own_file_.c_str()));

  // `setup` still reads the payload from the file, and files are still
  // written and deleted in the directory.
  const HMODULE image = ::LoadLibraryExW(
      own_file_.c_str(), nullptr,
      LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(image, nullptr);
  if (image) ::FreeLibrary(image);
  const std::wstring inside = temp_dir_ + L"\\setup.exe";
  EXPECT_TRUE(::CopyFileW(kImage, inside.c_str(), FALSE));
  DWORD attempts = 0;
  EXPECT_TRUE(DeleteWithRetries(inside.c_str(), &attempts));

  lock.Release();
  EXPECT_EQ(RenameError(own_file_, own_file_ + L".old"), 0u);
  EXPECT_TRUE(DeleteWithRetries((temp_dir_ + L"\\").c_str(), &attempts));
  EXPECT_EQ(attempts, 1u);
}

TEST_F(LaunchFileLockTest, AFailedHoldHoldsNothing) {
  LaunchFileLock lock;
  EXPECT_FALSE(lock.Hold(own_file_.c_str(),
                         scratch_.Append(L"missing\\").value().c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RenameError(own_file_, own_file_ + L".old"), 0u);

  EXPECT_FALSE(lock.Hold(scratch_.Append(L"missing.exe").value().c_str(),
                         temp_dir_.c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RenameError(temp_dir_, temp_dir_ + L".old"), 0u);
}

TEST_F(LaunchFileLockTest, GoingOutOfScopeReleases) {
  {
    LaunchFileLock lock;
    ASSERT_TRUE(lock.Hold(own_file_.c_str(), temp_dir_.c_str()));
  }
  EXPECT_EQ(RenameError(temp_dir_, temp_dir_ + L".old"), 0u);
}

}  // namespace
}  // namespace launchling
