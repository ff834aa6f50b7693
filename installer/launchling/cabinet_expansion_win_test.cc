#include "installer/launchling/cabinet_expansion_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/launchling/testing/fake_file_calls_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::FakeFileCalls;
using test_support::PayloadFixturePath;
using test_support::ReadFileBytes;

// The entry of setup.cab: 2021-03-04 05:06:08 local time, attributes 0x63
// (read-only, hidden, archive and the cabinet's own "executable" bit).
ULONGLONG EntryCreationTime() {
  const SYSTEMTIME entry = {2021, 3, 0, 4, 5, 6, 8, 0};
  FILETIME local;
  FILETIME utc;
  EXPECT_TRUE(::SystemTimeToFileTime(&entry, &local));
  EXPECT_TRUE(::LocalFileTimeToFileTime(&local, &utc));
  return (ULONGLONG{utc.dwHighDateTime} << 32) | utc.dwLowDateTime;
}
constexpr DWORD kEntryAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;

class CabinetExpansionTest : public testing::Test {
 protected:
  CabinetExpansionTest()
      : destination_(scratch_.PathWithSeparator() + L"setup.exe") {}

  // A copy of the fixture cabinet `name` in the scratch directory.
  std::wstring Cabinet(const std::wstring& name) {
    const std::wstring path = scratch_.PathWithSeparator() + L"SETUP.EX_";
    EXPECT_TRUE(
        ::CopyFileW(PayloadFixturePath(name).c_str(), path.c_str(), FALSE));
    return path;
  }

  static DWORD Attributes(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str());
  }

  kit::test_support::ScratchDir scratch_;
  const std::wstring destination_;
};

TEST_F(CabinetExpansionTest,
       TheEntryArrivesWholeWithItsCreationTimeAndAttributes) {
  const std::wstring cabinet = Cabinet(L"setup.cab");
  FakeFileCalls calls;
  ASSERT_TRUE(ExpandCabinet(cabinet.c_str(), destination_.c_str()));

  EXPECT_EQ(ReadFileBytes(destination_),
            ReadFileBytes(PayloadFixturePath(L"setup_body.bin")));
  EXPECT_EQ(Attributes(destination_), kEntryAttributes);
  // Wine keeps no creation time, so the one handed to the system is checked.
  ASSERT_EQ(calls.basic_infos.size(), 1u);
  EXPECT_EQ(static_cast<ULONGLONG>(calls.basic_infos[0].CreationTime.QuadPart),
            EntryCreationTime());
  EXPECT_EQ(calls.basic_infos[0].LastWriteTime.QuadPart, 0);
  EXPECT_EQ(calls.basic_infos[0].FileAttributes, kEntryAttributes);
  // The cabinet itself is the caller's to delete.
  EXPECT_EQ(scratch_.Names(),
            (std::vector<std::wstring>{L"SETUP.EX_", L"setup.exe"}));
}

TEST_F(CabinetExpansionTest, TheNameInsideTheCabinetIsNotUsed) {
  const std::wstring cabinet = Cabinet(L"setup_renamed.cab");
  ASSERT_TRUE(ExpandCabinet(cabinet.c_str(), destination_.c_str()));
  EXPECT_EQ(ReadFileBytes(destination_),
            ReadFileBytes(PayloadFixturePath(L"setup_body.bin")));
  // An entry with only the archive attribute keeps just that.
  EXPECT_EQ(Attributes(destination_), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(CabinetExpansionTest, AnythingButAWholeCabinetLeavesNoDestination) {
  struct Case {
    const char* name;
    std::wstring fixture;
    size_t failing_write;
    std::wstring destination;
  } const cases[] = {
      {"truncated", L"setup_truncated.cab", 0, destination_},
      {"corrupted", L"setup_corrupted.cab", 0, destination_},
      {"not a cabinet", L"setup_body.bin", 0, destination_},
      {"a destination write fails", L"setup.cab", 1, destination_},
      {"the destination cannot be created", L"setup.cab", 0,
       scratch_.PathWithSeparator() + L"missing\\setup.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring cabinet = Cabinet(c.fixture);
    FakeFileCalls calls;
    calls.failing_write = c.failing_write;
    EXPECT_FALSE(ExpandCabinet(cabinet.c_str(), c.destination.c_str()));
    EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"SETUP.EX_"}));
  }
}

TEST_F(CabinetExpansionTest, AMissingCabinetOrOneWithoutAFolderFails) {
  const std::wstring missing = scratch_.PathWithSeparator() + L"missing.cab";
  EXPECT_FALSE(ExpandCabinet(missing.c_str(), destination_.c_str()));
  EXPECT_FALSE(ExpandCabinet(L"SETUP.EX_", destination_.c_str()));
  EXPECT_TRUE(scratch_.Names().empty());
}

TEST_F(CabinetExpansionTest, AnEarlierDestinationIsReplaced) {
  ASSERT_TRUE(::CopyFileW(PayloadFixturePath(L"patch.bin").c_str(),
                          destination_.c_str(), FALSE));
  const std::wstring cabinet = Cabinet(L"setup_renamed.cab");
  ASSERT_TRUE(ExpandCabinet(cabinet.c_str(), destination_.c_str()));
  EXPECT_EQ(ReadFileBytes(destination_),
            ReadFileBytes(PayloadFixturePath(L"setup_body.bin")));
}

TEST_F(CabinetExpansionTest, EachEntryReplacesTheOneBeforeEvenAReadOnlyOne) {
  const std::wstring cabinet = Cabinet(L"setup_two_entries.cab");
  ASSERT_TRUE(ExpandCabinet(cabinet.c_str(), destination_.c_str()));
  EXPECT_EQ(ReadFileBytes(destination_),
            ReadFileBytes(PayloadFixturePath(L"setup_body.bin")));
  EXPECT_EQ(Attributes(destination_), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

}  // namespace
}  // namespace launchling
