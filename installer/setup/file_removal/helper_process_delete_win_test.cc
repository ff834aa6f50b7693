#include "installer/setup/file_removal/helper_process_delete_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/setup/testing/stand_in_browser_win.h"
#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

void MakeFile(const kit::PathName& path) {
  const kit::OwnedHandle file(::CreateFileW(
      path.value().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(file.is_valid());
}

// The helper runs on its own; a minute covers a loaded machine.
bool WaitUntilGone(const kit::PathName& path) {
  for (int i = 0; i < 600; ++i) {
    if (!kit::PathExists(path)) return true;
    ::Sleep(100);
  }
  return false;
}

TEST(DeleteFileByHelperProcessTest, TheHelperDeletesTheFile) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName file = scratch.Append(L"moved setup.tmp");
  MakeFile(file);

  ASSERT_TRUE(DeleteFileByHelperProcess(file, 0));

  EXPECT_TRUE(WaitUntilGone(file));
}

// An uninstall started from inside the installer folder moves its own
// current directory out before it deletes the folder; the helper it leaves
// behind must not hold the folder in its place.
TEST(DeleteFileByHelperProcessTest, TheHelperHoldsNoFolderOfItsStarter) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName installer_dir = scratch.Append(L"Installer");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(installer_dir, nullptr));
  const kit::PathName file = scratch.Append(L"moved setup.tmp");
  MakeFile(file);
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(installer_dir.value().c_str()));
  const bool started = DeleteFileByHelperProcess(file, 3000);
  ::SetCurrentDirectoryW(previous);
  ASSERT_TRUE(started);

  EXPECT_TRUE(::RemoveDirectoryW(installer_dir.value().c_str()))
      << ::GetLastError();
  EXPECT_TRUE(WaitUntilGone(file));
}

// Sets an environment variable for the scope's lifetime.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value)
      : name_(name) {
    wchar_t old[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(name, old, MAX_PATH);
    had_ = length > 0 && length < MAX_PATH;
    if (had_) old_.assign(old, length);
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedEnvironmentVariable() {
    ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr);
  }

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::wstring old_;
};

TEST(DeleteFileByHelperProcessTest, TheEnvironmentCannotChooseTheHelper) {
  kit::test_support::ScratchDir scratch;
  // A planted "rundll32.exe" that would record a start of its own.
  const kit::PathName planted_dir = scratch.Append(L"Root\\System32");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(planted_dir, nullptr));
  ASSERT_TRUE(::CopyFileW(test_support::StandInBrowserPath().value().c_str(),
                          planted_dir.Append(L"rundll32.exe").value().c_str(),
                          TRUE));
  const kit::PathName file = scratch.Append(L"moved.tmp");
  MakeFile(file);
  {
    const ScopedEnvironmentVariable root(
        L"SystemRoot", scratch.Append(L"Root").value().c_str());
    ASSERT_TRUE(DeleteFileByHelperProcess(file, 0));
  }

  // The system's helper did the work; the planted one never ran.
  EXPECT_TRUE(WaitUntilGone(file));
  EXPECT_TRUE(test_support::ReadStandInRuns(planted_dir).empty());
}

}  // namespace
}  // namespace installer
