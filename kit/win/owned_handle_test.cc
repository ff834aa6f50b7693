#include "kit/win/owned_handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace kit {
namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(OwnedHandleTest, ClosesWhenItGoesAway) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    OwnedHandle handle(raw);
    EXPECT_TRUE(handle.is_valid());
    EXPECT_EQ(handle.get(), raw);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(OwnedHandleTest, ResetClosesTheOldHandleAndKeepsTheLastError) {
  OwnedHandle handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE first = handle.get();
  ::SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
  handle.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ::SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
  handle.reset(nullptr);
  EXPECT_EQ(::GetLastError(),
            static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
  EXPECT_FALSE(IsOpen(first));
  EXPECT_FALSE(handle.is_valid());
}

TEST(OwnedHandleTest, MoveAndReleaseTransferOwnership) {
  OwnedHandle a(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE raw = a.get();
  OwnedHandle b = std::move(a);
  EXPECT_FALSE(a.is_valid());
  EXPECT_EQ(b.get(), raw);
  HANDLE released = b.release();
  EXPECT_FALSE(b.is_valid());
  EXPECT_TRUE(IsOpen(released));
  ::CloseHandle(released);
}

TEST(OwnedHandleTest, InvalidHandleValueIsNotValid) {
  OwnedHandle handle(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(handle.is_valid());
}

}  // namespace
}  // namespace kit
