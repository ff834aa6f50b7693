#include "installer/util/file_items/delete_after_reboot_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/testing/file_items_test_base.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using kit::PathName;
using Op = test_support::FaultInjectingFileSystem::Op;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr wchar_t kValue[] = L"PendingFileRenameOperations";

class DeleteAfterRebootTest : public test_support::FileItemsTestBase {
 protected:
  // The reboot-time deletes asked of the system, as "path|flags".
  std::vector<std::wstring> Scheduled() const {
    std::vector<std::wstring> scheduled;
    for (const auto& call : fs_.CallsOf(Op::kMove)) {
      if (call.failed) continue;
      EXPECT_TRUE(call.other.empty());
      scheduled.push_back(
          call.path.value().substr(scratch_.path().value().size()) + L"|" +
          std::to_wstring(call.flags));
    }
    return scheduled;
  }
};

const std::wstring kFile = L"|" + std::to_wstring(MOVEFILE_DELAY_UNTIL_REBOOT |
                                                  MOVEFILE_REPLACE_EXISTING);
const std::wstring kDir = L"|" + std::to_wstring(MOVEFILE_DELAY_UNTIL_REBOOT);

TEST_F(DeleteAfterRebootTest, SchedulingAMissingEntryFails) {
  EXPECT_FALSE(ScheduleEntryDeleteAfterReboot(scratch_.Append(L"missing")));
  EXPECT_THAT(log_.text(), HasSubstr("missing does not exist."));
  EXPECT_THAT(Scheduled(), IsEmpty());
}

TEST_F(DeleteAfterRebootTest, SchedulingAMissingTreeNeedsNothing) {
  EXPECT_TRUE(ScheduleDirectoryDeleteAfterReboot(scratch_.Append(L"missing")));
  EXPECT_THAT(Scheduled(), IsEmpty());
}

TEST_F(DeleteAfterRebootTest, RefusesUnsafeDirectoryNames) {
  for (const wchar_t* path :
       {L"", L"C:\\", L"C:", L"\\\\", L"\\/\\", L"..", L"C:..\\.\\"}) {
    EXPECT_FALSE(ScheduleDirectoryDeleteAfterReboot(PathName(path))) << path;
  }
  EXPECT_THAT(log_.text(), HasSubstr("Unsafe directory name for deletion: "));
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(DeleteAfterRebootTest, RefusesAFile) {
  test_support::WriteTestFile(scratch_.Append(L"f"), "x");
  EXPECT_FALSE(ScheduleDirectoryDeleteAfterReboot(scratch_.Append(L"f")));
  EXPECT_THAT(log_.text(),
              HasSubstr("Scheduled directory is not a directory: "));
}

TEST_F(DeleteAfterRebootTest,
       SchedulesFilesBeforeTheirDirectoryAndSubtreesWhole) {
  const PathName root = scratch_.Append(L"t");
  ASSERT_TRUE(::CreateDirectoryW(root.value().c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(root.Append(L"d").value().c_str(), nullptr));
  test_support::WriteTestFile(root.Append(L"f"), "1");
  test_support::WriteTestFile(root.Append(L"d\\g"), "2");
  ASSERT_TRUE(ScheduleDirectoryDeleteAfterReboot(root));
  EXPECT_THAT(Scheduled(), ElementsAre(L"\\t\\f" + kFile, L"\\t\\d\\g" + kFile,
                                       L"\\t\\d" + kDir, L"\\t" + kDir));
}

TEST_F(DeleteAfterRebootTest, ALinkIsScheduledItselfAndNeverEntered) {
  const PathName root = scratch_.Append(L"t");
  const PathName link = root.Append(L"link");
  ASSERT_TRUE(::CreateDirectoryW(root.value().c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(link.value().c_str(), nullptr));
  test_support::WriteTestFile(link.Append(L"outside.txt"), "not ours");
  fs_.MarkDirectoryLink(link);
  ASSERT_TRUE(ScheduleDirectoryDeleteAfterReboot(root));
  EXPECT_THAT(Scheduled(), ElementsAre(L"\\t\\link" + kDir, L"\\t" + kDir));
  for (const auto& call : fs_.CallsOf(Op::kListChildren))
    EXPECT_FALSE(call.path == link);
}

TEST_F(DeleteAfterRebootTest, AFailingFileStopsTheTreeButKeepsWhatIsScheduled) {
  const PathName root = scratch_.Append(L"t");
  ASSERT_TRUE(::CreateDirectoryW(root.value().c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(root.Append(L"d").value().c_str(), nullptr));
  test_support::WriteTestFile(root.Append(L"d\\g"), "2");
  fs_.AddFault({.op = Op::kMove, .path = root.Append(L"d\\g")});
  EXPECT_FALSE(ScheduleDirectoryDeleteAfterReboot(root));
  EXPECT_THAT(log_.text(), HasSubstr("Failed to schedule file for deletion: "));
  EXPECT_THAT(log_.text(),
              HasSubstr("Failed to schedule subdirectory for deletion: "));
  EXPECT_EQ(fs_.CallsOf(Op::kMove).size(), 1u);  // No retries.
}

TEST_F(DeleteAfterRebootTest, TheDirectoryItselfFailingStillCountsAsScheduled) {
  const PathName root = scratch_.Append(L"t");
  ASSERT_TRUE(::CreateDirectoryW(root.value().c_str(), nullptr));
  fs_.AddFault({.op = Op::kMove, .path = root});
  EXPECT_TRUE(ScheduleDirectoryDeleteAfterReboot(root));
  EXPECT_THAT(log_.text(),
              HasSubstr("Failed to schedule directory for deletion: "));
}

// The pending operations are read from and written to a key of the test's own.
class PendingDeletesTest : public DeleteAfterRebootTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(key_.Create(HKEY_CURRENT_USER, key_path_, KEY_ALL_ACCESS),
              ERROR_SUCCESS);
  }

  void WriteRaw(const std::wstring& data, DWORD type) {
    ASSERT_EQ(key_.WriteValue(kValue, data.data(),
                              static_cast<DWORD>(data.size() * 2), type),
              ERROR_SUCCESS);
  }
  // The value's data, or "<none>".
  std::wstring ReadRaw() {
    std::vector<uint8_t> data;
    DWORD type = 0;
    if (key_.ReadBinaryValue(kValue, &data, &type) != ERROR_SUCCESS)
      return L"<none>";
    return std::wstring(reinterpret_cast<const wchar_t*>(data.data()),
                        data.size() / 2);
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{L"PendingMoves"};
  const std::wstring key_path_ = test_key_.path();
  kit::RegistryKey key_;
};

#define VALUE(text) std::wstring(text, sizeof(text) / sizeof(wchar_t) - 1)

TEST_F(PendingDeletesTest, NothingPendingIsNothingToDo) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  std::vector<PendingMove> moves;
  EXPECT_EQ(ReadPendingMoves(&moves), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemovePendingDeletesUnder(PathName(L"C:\\X\\App")));
  EXPECT_EQ(ReadRaw(), L"<none>");
}

TEST_F(PendingDeletesTest, KeepsOperationsOutsideThePathUntouched) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  const std::wstring value =
      VALUE(L"\\??\\C:\\Other\\a\0\0\\??\\C:\\X\\AppOld\\b\0\0\0");
  WriteRaw(value, REG_MULTI_SZ);
  EXPECT_TRUE(RemovePendingDeletesUnder(PathName(L"C:\\X\\App")));
  EXPECT_EQ(ReadRaw(), value);
}

TEST_F(PendingDeletesTest, RemovesWhatLiesUnderThePathWhateverItsPrefixOrCase) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  WriteRaw(VALUE(L"\\??\\C:\\X\\App\\a\0\0"
                 L"*1\\??\\c:\\x\\app\\b\0\0"
                 L"\\??\\C:\\X\\AppOld\\c\0!\\??\\C:\\d\0"
                 L"C:\\X\\App\0\0\0"),
           REG_MULTI_SZ);
  EXPECT_TRUE(RemovePendingDeletesUnder(PathName(L"C:\\X\\App")));
  EXPECT_EQ(ReadRaw(), VALUE(L"\\??\\C:\\X\\AppOld\\c\0!\\??\\C:\\d\0\0"));
}

TEST_F(PendingDeletesTest, DeletesTheValueWhenNothingIsLeft) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  WriteRaw(VALUE(L"\\??\\C:\\X\\App\\a\0\0\0"), REG_MULTI_SZ);
  EXPECT_TRUE(RemovePendingDeletesUnder(PathName(L"C:\\X\\App")));
  EXPECT_EQ(ReadRaw(), L"<none>");
}

TEST_F(PendingDeletesTest, MatchesShortAndLongNamesOfExistingPaths) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  const PathName dir = scratch_.Append(L"A rather long directory name");
  ASSERT_TRUE(::CreateDirectoryW(dir.value().c_str(), nullptr));
  test_support::WriteTestFile(dir.Append(L"some long file name.txt"), "x");
  wchar_t short_dir[MAX_PATH];
  ASSERT_GT(::GetShortPathNameW(dir.value().c_str(), short_dir, MAX_PATH), 0u);
  WriteRaw(L"\\??\\" + dir.Append(L"some long file name.txt").value() +
               VALUE(L"\0\0\0"),
           REG_MULTI_SZ);
  EXPECT_TRUE(RemovePendingDeletesUnder(PathName(short_dir)));
  EXPECT_EQ(ReadRaw(), L"<none>");
}

TEST_F(PendingDeletesTest, ABrokenValueIsLeftAlone) {
  ScopedPendingMovesKeyOverride key(HKEY_CURRENT_USER, key_path_);
  struct Case {
    std::wstring data;
    DWORD type;
    bool odd;
  } cases[] = {
      {VALUE(L"\\??\\C:\\X\\App\\a\0\0\0"), REG_SZ, false},
      {VALUE(L"\\??\\C:\\X\\App\\a\0\0\0"), REG_MULTI_SZ, true},
      {VALUE(L"\\??\\C:\\X\\App\\a\0\0x"), REG_MULTI_SZ, false},
  };
  for (const Case& c : cases) {
    const DWORD size = static_cast<DWORD>(c.data.size() * 2 - (c.odd ? 1 : 0));
    ASSERT_EQ(key_.WriteValue(kValue, c.data.data(), size, c.type),
              ERROR_SUCCESS);
    std::vector<uint8_t> before;
    DWORD type = 0;
    ASSERT_EQ(key_.ReadBinaryValue(kValue, &before, &type), ERROR_SUCCESS);
    EXPECT_FALSE(RemovePendingDeletesUnder(PathName(L"C:\\X\\App")));
    std::vector<uint8_t> after;
    ASSERT_EQ(key_.ReadBinaryValue(kValue, &after, &type), ERROR_SUCCESS);
    EXPECT_EQ(after, before);
    EXPECT_EQ(type, c.type);
  }
}

}  // namespace
}  // namespace installer
