#include "kit/win/mapped_view_guard.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kit {
namespace {

constexpr DWORD kInPageError = EXCEPTION_IN_PAGE_ERROR;
constexpr DWORD kOtherCode = 0xE0001234;

void RaiseInPageError(uintptr_t address) {
  const ULONG_PTR parameters[3] = {0, address, 0xC000007F};
  RaiseException(kInPageError, 0, 3, parameters);
}

bool IsInPageError(const EXCEPTION_RECORD& record) {
  return record.ExceptionCode == kInPageError;
}

TEST(MappedViewGuardTest, BodyThatDoesNotFaultRunsToTheEnd) {
  int steps = 0;
  EXPECT_TRUE(RunWithMappedViewGuard([&] { ++steps; }, IsInPageError));
  EXPECT_EQ(steps, 1);
}

TEST(MappedViewGuardTest, AcceptedInjectedFaultAbandonsTheBody) {
  volatile int steps = 0;
  ULONG_PTR seen_address = 0;
  const bool completed = RunWithMappedViewGuard(
      [&] {
        steps = steps + 1;
        RaiseInPageError(0x1234);
        steps = steps + 1;
      },
      [&](const EXCEPTION_RECORD& record) {
        seen_address = record.ExceptionInformation[1];
        return IsInPageError(record);
      });
  EXPECT_FALSE(completed);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(seen_address, 0x1234u);
  // The guard is gone: a later guard on the thread works the same way.
  EXPECT_FALSE(
      RunWithMappedViewGuard([] { RaiseInPageError(1); }, IsInPageError));
}

TEST(MappedViewGuardTest, RealAccessFaultOnAProtectedPageIsCaught) {
  void* page =
      VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(page, nullptr);
  const uintptr_t start = reinterpret_cast<uintptr_t>(page);
  const bool completed = RunWithMappedViewGuard(
      [&] { *static_cast<volatile uint8_t*>(page) = 1; },
      [&](const EXCEPTION_RECORD& record) {
        return record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
               record.ExceptionInformation[1] >= start &&
               record.ExceptionInformation[1] < start + 4096;
      });
  EXPECT_FALSE(completed);
  VirtualFree(page, 0, MEM_RELEASE);
}

TEST(MappedViewGuardTest, DeclinedFaultReachesTheOuterGuard) {
  bool inner_completed = true;
  const bool outer_completed = RunWithMappedViewGuard(
      [&] {
        inner_completed = RunWithMappedViewGuard(
            [] { RaiseException(kOtherCode, 0, 0, nullptr); }, IsInPageError);
      },
      [](const EXCEPTION_RECORD& record) {
        return record.ExceptionCode == kOtherCode;
      });
  EXPECT_FALSE(outer_completed);
  EXPECT_TRUE(
      inner_completed);  // Never assigned: the inner call was abandoned too.
}

TEST(MappedViewGuardTest, InnerGuardTakesItsOwnFault) {
  bool inner_completed = true;
  const bool outer_completed = RunWithMappedViewGuard(
      [&] {
        inner_completed =
            RunWithMappedViewGuard([] { RaiseInPageError(2); }, IsInPageError);
      },
      IsInPageError);
  EXPECT_TRUE(outer_completed);
  EXPECT_FALSE(inner_completed);
}

}  // namespace
}  // namespace kit
