#include "installer/setup/unpack/archive_patch_helper_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/setup/unpack/testing/histogram_samples.h"
#include "installer/setup/unpack/testing/stored_seven_zip.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "installer/setup/unpack/unpack_histogram.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::Bytes;
using test_support::HistogramSamples;
using test_support::kUncompressedHistogram;
using test_support::MakeStoredSevenZip;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::UnpackFixture;
using test_support::WriteBytes;

class ArchivePatchHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_file_ = ReadBytes(UnpackFixture(L"tresk_v1.7z"));
    new_file_ = ReadBytes(UnpackFixture(L"tresk_v2.7z"));
    ASSERT_FALSE(old_file_.empty());
    ASSERT_NE(old_file_, new_file_);
    WriteBytes(base_, old_file_);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(work_, nullptr));
  }

  // A compressed archive holding `patch` as "patch.bin".
  kit::PathName PackPatch(const Bytes& patch) {
    const kit::PathName archive = scratch_.Append(L"patch.packed.7z");
    WriteBytes(archive, MakeStoredSevenZip({{L"patch.bin", patch}}));
    return archive;
  }

  bool Patch(const kit::PathName& archive) {
    return UncompressAndPatch(work_, archive, base_, target_,
                              kUncompressedArchiveConsumer);
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName base_ = scratch_.Append(L"base.7z");
  const kit::PathName work_ = scratch_.Append(L"work");
  const kit::PathName target_ = work_.Append(L"target.7z");
  Bytes old_file_;
  Bytes new_file_;
};

TEST_F(ArchivePatchHelperTest, AVarnickPatchRebuildsTheNewFile) {
  kit::test_support::ScopedLogCapture log;
  const int64_t before = HistogramSamples(kUncompressedHistogram, 0);
  ASSERT_TRUE(
      Patch(PackPatch(test_support::MakeVarnickPatch(old_file_, new_file_))));
  EXPECT_EQ(ReadBytes(target_), new_file_);
  EXPECT_EQ(NamesIn(work_), std::vector<std::wstring>{L"target.7z"});
  EXPECT_EQ(HistogramSamples(kUncompressedHistogram, 0), before + 1);
  EXPECT_EQ(log.text().find("Failed to apply patch"), std::string::npos);
}

TEST_F(ArchivePatchHelperTest, ABsdiffPatchAppliesAfterVarnickRefusesIt) {
  kit::test_support::ScopedLogCapture log;
  ASSERT_TRUE(
      Patch(PackPatch(test_support::MakeBsdiffPatch(old_file_, new_file_))));
  EXPECT_EQ(ReadBytes(target_), new_file_);
  EXPECT_EQ(NamesIn(work_), std::vector<std::wstring>{L"target.7z"});
  const std::string varnick_failure =
      "Failed to apply patch " + kit::WideToUTF8(work_.value()) +
      "\\patch.bin to file " + kit::WideToUTF8(base_.value()) +
      " and generating file " + kit::WideToUTF8(target_.value()) +
      " using Varnick. err=";
  EXPECT_NE(log.text().find(varnick_failure), std::string::npos) << log.text();
}

TEST_F(ArchivePatchHelperTest, APatchNeitherApplierTakesLeavesNothing) {
  kit::test_support::ScopedLogCapture log;
  EXPECT_FALSE(Patch(PackPatch(Bytes(5000, 0x42))));
  EXPECT_EQ(NamesIn(work_), std::vector<std::wstring>());
  EXPECT_NE(log.text().find(" using Varnick. err="), std::string::npos);
  EXPECT_NE(log.text().find(" using bsdiff. err="), std::string::npos);
  EXPECT_EQ(ReadBytes(base_), old_file_);
}

TEST_F(ArchivePatchHelperTest, ABsdiffPatchForAnotherBaseLeavesNoPartialFile) {
  Bytes other_base = old_file_;
  other_base[20000] ^= 1;
  EXPECT_FALSE(
      Patch(PackPatch(test_support::MakeBsdiffPatch(other_base, new_file_))));
  EXPECT_EQ(NamesIn(work_), std::vector<std::wstring>());
}

TEST_F(ArchivePatchHelperTest, AnArchiveThatCannotBeUnpackedPatchesNothing) {
  const int64_t before = HistogramSamples(kUncompressedHistogram, 1);
  EXPECT_FALSE(Patch(scratch_.Append(L"absent.7z")));
  EXPECT_EQ(HistogramSamples(kUncompressedHistogram, 1), before + 1);
  EXPECT_FALSE(Patch(UnpackFixture(L"packed_full_cut.7z")));
  EXPECT_FALSE(kit::PathExists(target_));
}

TEST_F(ArchivePatchHelperTest, AnArchiveWithoutAFileHasNoPatch) {
  kit::test_support::ScopedLogCapture log;
  EXPECT_FALSE(Patch(UnpackFixture(L"packed_dir.7z")));
  EXPECT_EQ(log.last_line(), "No patch file found in compressed archive.");
  EXPECT_FALSE(kit::PathExists(target_));
}

TEST_F(ArchivePatchHelperTest, TheHelperTakesAPatchUnpackedAlready) {
  const kit::PathName patch = work_.Append(L"unpacked.patch");
  WriteBytes(patch, test_support::MakeVarnickPatch(old_file_, new_file_));
  ArchivePatchHelper helper(work_, kit::PathName(), base_, target_,
                            kCompressedArchiveConsumer);
  helper.set_last_uncompressed_file(patch);
  EXPECT_TRUE(helper.ApplyPatch());
  EXPECT_EQ(ReadBytes(target_), new_file_);
  EXPECT_FALSE(kit::PathExists(patch));
}

}  // namespace
}  // namespace installer
