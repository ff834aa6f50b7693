#include "varnick/apply_patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/scratch_files_test.h"

namespace varnick {
namespace {

using kit::test_support::ScopedLogCapture;
using test_support::Bytes;
using test_support::ElementSpec;
using test_support::PatchSpec;

const Bytes kOld = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const Bytes kNew = {1, 2, 3, 4, 99, 6, 7, 8, 9, 10, 11, 12, 13};

PatchSpec GoodSpec() {
  PatchSpec spec;
  spec.SetFiles(kOld, kNew);
  ElementSpec element;
  element.old_length = 12;
  element.new_length = 13;
  element.AddEquivalence(0, 0, 12);
  element.AddRawDelta(4, 94);
  element.extra_data = {13};
  spec.elements.push_back(element);
  return spec;
}

class ApplyPatchTest : public test_support::ScratchFilesTest {
 protected:
  void SetUp() override { Write("old", kOld); }

  PatchStatus Apply(const Bytes& patch, bool keep_output = false) {
    Write("patch", patch);
    return ApplyPatchFromPaths(Path("old"), Path("patch"), Path("new"),
                               keep_output);
  }
};

TEST_F(ApplyPatchTest, RebuildsAndKeepsTheNewFile) {
  Write("new", Bytes(100, 0));  // An existing output is replaced.
  EXPECT_EQ(Apply(GoodSpec().Build()), PatchStatus::kSuccess);
  EXPECT_EQ(Read("new"), kNew);
  std::filesystem::remove(dir_ /
                          "new");  // Nothing holds the output any longer.
  EXPECT_FALSE(Exists("new"));
}

TEST_F(ApplyPatchTest, RoundTripOfAnEditedFile) {
  Bytes old_file(200000), new_file;
  for (size_t i = 0; i < old_file.size(); ++i)
    old_file[i] = static_cast<uint8_t>(i * 7 / 5);
  new_file = old_file;
  new_file[5000] ^= 1;
  new_file.insert(new_file.begin() + 70000, 1000, 0x42);
  Write("old", old_file);
  const test_support::Diff diff =
      test_support::ComputeGreedyDiff(old_file, new_file);
  EXPECT_EQ(Apply(test_support::BuildPatchFromDiff(old_file, new_file, diff)),
            PatchStatus::kSuccess);
  EXPECT_EQ(Read("new"), new_file);
}

TEST_F(ApplyPatchTest, UnmappableInputsAreReadErrors) {
  ScopedLogCapture log;
  EXPECT_EQ(Apply({}), PatchStatus::kFileReadError);
  EXPECT_EQ(log.last_line(), "Error with file " + (dir_ / "patch").string() +
                                 ": Can't map file to memory.");

  Write("old", {});
  EXPECT_EQ(Apply(GoodSpec().Build()), PatchStatus::kFileReadError);
  EXPECT_EQ(log.last_line(), "Error with file " + (dir_ / "old").string() +
                                 ": Can't map file to memory.");
}

TEST_F(ApplyPatchTest, MissingOldFileIsFoundAfterTheParse) {
  std::filesystem::remove(dir_ / "old");
  ScopedLogCapture log;
  EXPECT_EQ(Apply(GoodSpec().Build()), PatchStatus::kFileReadError);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.last_line(),
            "Error with file " + (dir_ / "old").string() + ": Invalid file.");

  log.Clear();
  Bytes truncated = GoodSpec().Build();
  truncated.resize(30);
  EXPECT_EQ(Apply(truncated),
            PatchStatus::kPatchReadError);  // The patch comes first.
  EXPECT_EQ(log.last_line(), "Error reading patch header.");
}

TEST_F(ApplyPatchTest, UnreadablePatchLeavesAnEmptyOutput) {
  Write("new", Bytes(10, 1));
  Bytes truncated = GoodSpec().Build();
  truncated.resize(30);
  ScopedLogCapture log;
  EXPECT_EQ(Apply(truncated), PatchStatus::kPatchReadError);
  EXPECT_EQ(log.lines().front(),
            "Impossible to read ElementMatch from source.");
  EXPECT_EQ(log.last_line(), "Error reading patch header.");
  ASSERT_TRUE(Exists("new"));
  EXPECT_TRUE(Read("new").empty());
}

TEST_F(ApplyPatchTest, EmptyNewFileCannotBeMapped) {
  PatchSpec spec;
  spec.SetFiles(kOld, {});
  ScopedLogCapture log;
  EXPECT_EQ(Apply(spec.Build()), PatchStatus::kFileWriteError);
  EXPECT_EQ(log.last_line(), "Error with file " + (dir_ / "new").string() +
                                 ": Can't map file to memory.");
}

TEST_F(ApplyPatchTest, FailedApplyRemovesTheOutput) {
  PatchSpec bad_crc = GoodSpec();
  bad_crc.new_crc ^= 1;
  ScopedLogCapture log;
  EXPECT_EQ(Apply(bad_crc.Build()), PatchStatus::kInvalidNewImage);
  EXPECT_EQ(log.last_line(), "Fatal error encountered while applying patch.");
  EXPECT_FALSE(Exists("new"));

  PatchSpec bad_old = GoodSpec();
  bad_old.old_crc ^= 1;
  EXPECT_EQ(Apply(bad_old.Build()), PatchStatus::kInvalidOldImage);
  EXPECT_FALSE(Exists("new"));
}

TEST_F(ApplyPatchTest, KeptOutputSurvivesAFailedElement) {
  PatchSpec spec = GoodSpec();
  spec.elements[0].AddReferenceDelta(0);  // A NoOp element has no references.
  EXPECT_EQ(Apply(spec.Build(), /*keep_output=*/true),
            PatchStatus::kElementApplyFailed);
  ASSERT_TRUE(Exists("new"));
  EXPECT_EQ(Read("new").size(), kNew.size());

  EXPECT_EQ(Apply(spec.Build(), /*keep_output=*/false),
            PatchStatus::kElementApplyFailed);
  EXPECT_FALSE(Exists("new"));
}

}  // namespace
}  // namespace varnick
