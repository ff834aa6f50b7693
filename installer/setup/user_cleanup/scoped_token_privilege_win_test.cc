#include "installer/setup/user_cleanup/scoped_token_privilege_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "kit/win/owned_handle.h"

namespace installer {
namespace {

constexpr wchar_t kBackup[] = L"SeBackupPrivilege";

kit::OwnedHandle ProcessToken() {
  HANDLE token = nullptr;
  EXPECT_TRUE(::OpenProcessToken(
      ::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  return kit::OwnedHandle(token);
}

bool IsEnabled(const wchar_t* name) {
  LUID luid = {};
  EXPECT_TRUE(::LookupPrivilegeValueW(nullptr, name, &luid));
  const kit::OwnedHandle token = ProcessToken();
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  EXPECT_TRUE(::GetTokenInformation(token.get(), TokenPrivileges, buffer.data(),
                                    size, &size));
  const auto* privileges =
      reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
    if (entry.Luid.LowPart == luid.LowPart &&
        entry.Luid.HighPart == luid.HighPart) {
      return (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
  }
  return false;
}

void Disable(const wchar_t* name) {
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  ASSERT_TRUE(
      ::LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid));
  const kit::OwnedHandle token = ProcessToken();
  ASSERT_TRUE(::AdjustTokenPrivileges(token.get(), FALSE, &privileges,
                                      sizeof(privileges), nullptr, nullptr));
}

TEST(ScopedTokenPrivilegeTest, EnablesForTheScopeAndPutsTheOldStateBack) {
  Disable(kBackup);
  {
    const ScopedTokenPrivilege privilege(kBackup);
    EXPECT_TRUE(privilege.is_enabled());
    EXPECT_TRUE(IsEnabled(kBackup));
  }
  EXPECT_FALSE(IsEnabled(kBackup));
}

TEST(ScopedTokenPrivilegeTest, NestedScopesUndoInReverseOrder) {
  Disable(kBackup);
  {
    const ScopedTokenPrivilege outer(kBackup);
    {
      const ScopedTokenPrivilege inner(kBackup);
      EXPECT_TRUE(inner.is_enabled());
    }
    // The inner scope found it on, so it stays on.
    EXPECT_TRUE(IsEnabled(kBackup));
  }
  EXPECT_FALSE(IsEnabled(kBackup));
}

TEST(ScopedTokenPrivilegeTest, AnUnknownPrivilegeStaysDisabled) {
  const ScopedTokenPrivilege privilege(L"SeNoSuchPrivilege");
  EXPECT_FALSE(privilege.is_enabled());
}

}  // namespace
}  // namespace installer
