#include "installer/util/archive/archive_entry_path.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(ArchiveEntryPathTest, AcceptsOrdinaryRelativePaths) {
  const kit::PathName destination(L"C:\\dest");
  for (const wchar_t* path : {L"a.txt", L"dir\\sub\\file.dll", L"dir/sub/file",
                              L"a..b", L"...x", L"console.txt", L"com10",
                              L"nul_file", L"lpt", L".hidden", L"a .b\\c.d"}) {
    EXPECT_TRUE(IsSafeArchiveEntryPath(destination, kit::PathName(path)))
        << path;
  }
}

TEST(ArchiveEntryPathTest, RefusesPathsThatLeaveOrMisuseTheDestination) {
  const kit::PathName destination(L"C:\\dest");
  for (const wchar_t* path : {L"",
                              L"..",
                              L"..\\x",
                              L"a\\..\\..\\x",
                              L"a/../x",
                              L"a\\ ..\\x",
                              L"a\\...\\x",
                              L"\\x",
                              L"/x",
                              L"\\\\server\\share\\x",
                              L"//server/share",
                              L"C:\\x",
                              L"C:x",
                              L"file.txt:stream",
                              L"a\\b:$DATA",
                              L"CON",
                              L"con.txt",
                              L"dir\\NUL",
                              L"aux.tar.gz",
                              L"COM1",
                              L"lpt9.log",
                              L"CONIN$",
                              L"nul .txt",
                              L"tab\tname",
                              L"file.",
                              L"file ",
                              L"dir.\\f",
                              L"dir /f",
                              L"a\\b..\\c",
                              L".",
                              L"a\\.\\b"}) {
    EXPECT_FALSE(IsSafeArchiveEntryPath(destination, kit::PathName(path)))
        << path;
  }
  // A NUL would end the name early for Windows, here after a parent reference.
  EXPECT_FALSE(IsSafeArchiveEntryPath(
      destination, kit::PathName(std::wstring(L"a\\..\0x", 6))));
}

}  // namespace
}  // namespace installer
