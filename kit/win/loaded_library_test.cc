#include "kit/win/loaded_library.h"

#include <gtest/gtest.h>

#include <utility>

#include "kit/path_name.h"
#include "kit/win/system_directory.h"

namespace kit {
namespace {

TEST(LoadedLibraryTest, LoadsByFullPathAndFindsExports) {
  const PathName path = SystemDirectory().Append(L"kernel32.dll");
  LoadedLibrary library(path);
  ASSERT_TRUE(library.is_loaded()) << library.load_error();
  EXPECT_EQ(library.load_error(), 0u);
  using GetTickCountFunction = DWORD(WINAPI*)();
  EXPECT_NE(library.GetFunction<GetTickCountFunction>("GetTickCount"), nullptr);
  EXPECT_EQ(library.GetFunction<GetTickCountFunction>("NoSuchExport"), nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST(LoadedLibraryTest, RefusesAPathThatIsNotAbsolute) {
  for (const wchar_t* path :
       {L"", L"kernel32.dll", L"sub\\kernel32.dll", L"..\\kernel32.dll",
        L"C:kernel32.dll", L"\\Windows\\System32\\kernel32.dll"}) {
    LoadedLibrary library{PathName(path)};
    EXPECT_FALSE(library.is_loaded()) << path;
    EXPECT_EQ(library.load_error(), static_cast<DWORD>(ERROR_INVALID_PARAMETER))
        << path;
  }
}

TEST(LoadedLibraryTest, AMissingFileReportsTheLoadErrorAndFindsNothing) {
  LoadedLibrary library(
      SystemDirectory().Append(L"kestrav_no_such_library.dll"));
  EXPECT_FALSE(library.is_loaded());
  EXPECT_NE(library.load_error(), 0u);
  EXPECT_EQ(library.GetFunction<FARPROC>("x"), nullptr);
  EXPECT_EQ(::GetLastError(), library.load_error());
}

TEST(LoadedLibraryTest, AMovedLibraryIsFreedOnceByItsNewOwner) {
  LoadedLibrary first(SystemDirectory().Append(L"kernel32.dll"));
  const HMODULE module = first.module();
  LoadedLibrary second(std::move(first));
  EXPECT_FALSE(first.is_loaded());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(second.module(), module);
}

}  // namespace
}  // namespace kit
