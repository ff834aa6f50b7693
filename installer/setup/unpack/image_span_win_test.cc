#include "installer/setup/unpack/image_span_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "installer/setup/unpack/pe_image_header.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using test_support::UnpackFixture;

const uint8_t* StartOf(HMODULE module) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(module) &
                                          ~uintptr_t{3});
}

TEST(ImageSpanTest, AnImageResourceMappingSpansItsImageSize) {
  HMODULE module = ::LoadLibraryExW(
      UnpackFixture(L"payload_image.dll").value().c_str(), nullptr,
      LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(module) & 1, 0u);
  kit::ConstByteRange span;
  EXPECT_EQ(GetModuleImageSpan(module, &span), UnpackSucceeded);
  EXPECT_EQ(span.data(), StartOf(module));
  EXPECT_EQ(span.size(), ReadPeSizeOfImage(kit::ConstByteRange(
                             span.data(), kPeHeaderCheckSize)));
  // The payload resources lie inside.
  EXPECT_GT(span.size(), 100000u);
  ::FreeLibrary(module);
}

TEST(ImageSpanTest, ADataFileMappingSpansItsRegion) {
  HMODULE module =
      ::LoadLibraryExW(UnpackFixture(L"payload_image.dll").value().c_str(),
                       nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(module) & 1, 1u);
  kit::ConstByteRange span;
  EXPECT_EQ(GetModuleImageSpan(module, &span), UnpackSucceeded);
  EXPECT_EQ(span.data(), StartOf(module));
  MEMORY_BASIC_INFORMATION info = {};
  ASSERT_NE(::VirtualQuery(span.data(), &info, sizeof(info)), 0u);
  EXPECT_EQ(span.size(), info.RegionSize);
  ::FreeLibrary(module);
}

TEST(ImageSpanTest, HeadersThatAreNoImageAreRefused) {
  void* page = ::VirtualAlloc(nullptr, kPeHeaderCheckSize,
                              MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(page, nullptr);
  std::memcpy(page, "MZ", 2);
  kit::test_support::ScopedLogCapture log;
  kit::ConstByteRange span;
  EXPECT_EQ(GetModuleImageSpan(static_cast<HMODULE>(page), &span),
            UnpackArchiveNotFound);
  EXPECT_EQ(log.last_line(), "launchling is not a valid PE image.");
  ::VirtualFree(page, 0, MEM_RELEASE);
}

TEST(ImageSpanTest, ARegionThatCannotBeQueriedIsAnOpenFailure) {
  kit::test_support::ScopedLogCapture log;
  kit::ConstByteRange span;
  // Tagged as a data file, in the kernel's half of the address space.
  const auto module = reinterpret_cast<HMODULE>(uintptr_t{0xFFFFF00000000001});
  EXPECT_EQ(GetModuleImageSpan(module, &span), UnpackArchiveOpenFailed);
  EXPECT_NE(log.last_line().find("VirtualQuery failed for launchling"),
            std::string::npos);
}

}  // namespace
}  // namespace installer
