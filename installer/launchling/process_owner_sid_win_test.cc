#include "installer/launchling/process_owner_sid_win.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <vector>

namespace launchling {
namespace {

TEST(ProcessOwnerSidTest, IsTheTokenOwnerAsText) {
  wchar_t* text = nullptr;
  ASSERT_TRUE(GetProcessOwnerSid(&text));
  ASSERT_NE(text, nullptr);
  PSID parsed = nullptr;
  ASSERT_TRUE(::ConvertStringSidToSidW(text, &parsed));

  HANDLE token;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  std::vector<BYTE> owner(256);
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token, TokenOwner, owner.data(),
                                    static_cast<DWORD>(owner.size()), &size));
  EXPECT_TRUE(
      ::EqualSid(parsed, reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner));
  ::CloseHandle(token);
  ::LocalFree(parsed);
  ::LocalFree(text);
}

}  // namespace
}  // namespace launchling
