#include "kit/win/system_library.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(SystemLibraryTest, LoadsFromSystem32AndFindsExports) {
  SystemLibrary library(L"kernel32.dll");
  ASSERT_TRUE(library.is_loaded());
  EXPECT_EQ(library.load_error(), 0u);
  using GetTickCountFunction = DWORD(WINAPI*)();
  auto function = library.GetFunction<GetTickCountFunction>("GetTickCount");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(library.GetFunction<GetTickCountFunction>("NoSuchExport"), nullptr);
}

TEST(SystemLibraryTest, RefusesAnythingButAPlainFileName) {
  for (const wchar_t* name :
       {L"", L"..\\kernel32.dll", L"C:\\Windows\\System32\\kernel32.dll",
        L"sub/kernel32.dll", L"C:kernel32.dll"}) {
    SystemLibrary library(name);
    EXPECT_FALSE(library.is_loaded());
    EXPECT_EQ(library.load_error(),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(SystemLibraryTest, MissingLibraryReportsTheLoadError) {
  SystemLibrary library(L"kestrav_no_such_library.dll");
  EXPECT_FALSE(library.is_loaded());
  EXPECT_NE(library.load_error(), 0u);
  EXPECT_EQ(library.GetFunction<FARPROC>("x"), nullptr);
}

}  // namespace
}  // namespace kit
