#include "installer/launchling/delete_with_retries_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

// Counts the pauses instead of sleeping through them.
DWORD g_retry_pauses = 0;
DWORD g_paused_milliseconds = 0;
void WINAPI CountRetryPause(DWORD milliseconds) {
  ++g_retry_pauses;
  g_paused_milliseconds += milliseconds;
}

class DeleteWithRetriesTest : public testing::Test {
 protected:
  DeleteWithRetriesTest() { g_retry_pauses = g_paused_milliseconds = 0; }

  std::wstring MakeFile(const std::wstring& name) {
    const std::wstring path = scratch_.PathWithSeparator() + name;
    std::ofstream(std::filesystem::path(path), std::ios::binary) << "content";
    return path;
  }
  std::wstring MakeDir(const std::wstring& name) {
    const std::wstring path = scratch_.PathWithSeparator() + name;
    EXPECT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
    return path;
  }
  static bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Opens `path` as another program would, sharing what `share` allows.
  static HANDLE Hold(const std::wstring& path, DWORD share) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }

  kit::test_support::ScratchDir scratch_;
  ScopedRetrySleepOverride no_sleep_{&CountRetryPause};
};

TEST_F(DeleteWithRetriesTest, WhatIsGoneAtOnceCostsOneAttempt) {
  struct Case {
    const char* name;
    std::wstring path;
  } const cases[] = {
      {"file", MakeFile(L"setup.exe")},
      {"empty directory", MakeDir(L"CR_0A1B2.tmp")},
      {"missing file", scratch_.PathWithSeparator() + L"missing.exe"},
      {"missing folder", scratch_.PathWithSeparator() + L"missing\\setup.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD attempts = 0;
    EXPECT_TRUE(DeleteWithRetries(c.path.c_str(), &attempts));
    EXPECT_EQ(attempts, 1u);
    EXPECT_FALSE(Exists(c.path));
  }
  EXPECT_EQ(g_retry_pauses, 0u);
}

// The flags of every open; the open itself is the system's.
std::vector<DWORD> g_open_flags;
HANDLE WINAPI RecordOpen(const wchar_t* path, DWORD access, DWORD share,
                         SECURITY_ATTRIBUTES* security, DWORD disposition,
                         DWORD flags, HANDLE template_file) {
  g_open_flags.push_back(flags);
  return ::CreateFileW(path, access, share, security, disposition, flags,
                       template_file);
}

// A link is opened, and so deleted, itself: never what it points to. Wine
// follows a link whatever the flags say, so the flags are what is checked.
TEST_F(DeleteWithRetriesTest, EveryOpenTakesAReparsePointItself) {
  const ScopedOpenOverride record(&RecordOpen);
  g_open_flags.clear();
  const std::wstring path = MakeFile(L"setup.exe");
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  DWORD attempts = 0;
  EXPECT_TRUE(DeleteWithRetries(path.c_str(), &attempts));
  // The deletion's opens and the attribute's.
  EXPECT_GE(g_open_flags.size(), 2u);
  for (DWORD flags : g_open_flags) {
    EXPECT_EQ(flags, static_cast<DWORD>(FILE_FLAG_BACKUP_SEMANTICS |
                                        FILE_FLAG_OPEN_REPARSE_POINT));
  }
}

TEST_F(DeleteWithRetriesTest, AReadOnlyFileIsClearedWithoutCountingAnAttempt) {
  const std::wstring path = MakeFile(L"setup.exe");
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  DWORD attempts = 0;
  EXPECT_TRUE(DeleteWithRetries(path.c_str(), &attempts));
  EXPECT_EQ(attempts, 1u);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(g_retry_pauses, 0u);
}

TEST_F(DeleteWithRetriesTest, AHeldFileCostsAHundredAttemptsAndStays) {
  const std::wstring path = MakeFile(L"setup.exe");
  const HANDLE held = Hold(path, FILE_SHARE_READ);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD attempts = 0;
  EXPECT_FALSE(DeleteWithRetries(path.c_str(), &attempts));
  EXPECT_EQ(attempts, 100u);
  EXPECT_EQ(g_retry_pauses, 99u);
  EXPECT_EQ(g_paused_milliseconds, 9900u);
  EXPECT_TRUE(Exists(path));
  ::CloseHandle(held);
}

TEST_F(DeleteWithRetriesTest,
       AFileHeldByOneWhoAllowsDeletionGoesWhenTheyClose) {
  const std::wstring path = MakeFile(L"setup.exe");
  const HANDLE held = Hold(path, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD attempts = 0;
  EXPECT_FALSE(DeleteWithRetries(path.c_str(), &attempts));
  EXPECT_EQ(attempts, 100u);
  ::CloseHandle(held);
  EXPECT_FALSE(Exists(path));
}

TEST_F(DeleteWithRetriesTest,
       ADirectoryThatStaysNonEmptyCostsAHundredAttempts) {
  const std::wstring dir = MakeDir(L"CR_0A1B2.tmp");
  const std::wstring left = MakeFile(L"CR_0A1B2.tmp\\left.txt");
  DWORD attempts = 0;
  EXPECT_FALSE(DeleteWithRetries(dir.c_str(), &attempts));
  EXPECT_EQ(attempts, 100u);
  EXPECT_TRUE(Exists(left));
}

}  // namespace
}  // namespace launchling
