// Patches between two builds of one small program, whose code and data moved
// between versions, rebuild the new image only through reference correction.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "varnick/disassembler.h"
#include "varnick/disassembler_factory.h"
#include "varnick/patch_status.h"
#include "varnick/testing/image_fixtures.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/platform_apply_test.h"
#include "varnick/testing/reference_lists.h"
#include "varnick/testing/reference_patch_builder.h"
#include "varnick/testing/testdata_file.h"

namespace varnick {
namespace {

using test_support::Bytes;
using test_support::ImageFixture;
using test_support::PatchSpec;
using test_support::ReadTestData;

class ImagePatchTest : public test_support::PlatformApplyTest,
                       public ::testing::WithParamInterface<ImageFixture> {
 protected:
  void SetUp() override {
    old_image_ = ReadTestData(GetParam().old_path);
    new_image_ = ReadTestData(GetParam().new_path);
  }

  Bytes old_image_;
  Bytes new_image_;
};

TEST_P(ImagePatchTest, ReferenceCorrectionRebuildsTheNewVersion) {
  std::optional<PatchSpec> spec = test_support::BuildReferenceCorrectedPatch(
      old_image_, new_image_, GetParam().type);
  ASSERT_TRUE(spec);
  Bytes rebuilt;
  EXPECT_EQ(Apply(old_image_, spec->Build(), new_image_.size(), &rebuilt),
            PatchStatus::kSuccess);
  EXPECT_EQ(rebuilt, new_image_);

  // The same copies and corrections of single bytes without the reference
  // correction leave moved references stale, in every pool (within a pool,
  // a kind may hold only short branches that moved with their targets).
  test_support::ElementSpec& element = spec->elements.front();
  element.exe_type = static_cast<uint32_t>(ExecutableType::kNoOp);
  element.reference_deltas.clear();
  element.pools.clear();
  EXPECT_EQ(Apply(old_image_, spec->Build(), new_image_.size(), &rebuilt),
            PatchStatus::kInvalidNewImage);
  ASSERT_EQ(rebuilt.size(), new_image_.size());
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(new_image_, GetParam().type);
  ASSERT_TRUE(disassembler);
  std::map<uint8_t, int> stale_per_pool;
  for (const ReferenceKind& kind : disassembler->ListReferenceKinds()) {
    int& stale = stale_per_pool[kind.pool_tag];
    for (const Reference& reference : test_support::ScanReferences(
             *disassembler, kind, 0,
             static_cast<uint32_t>(new_image_.size()))) {
      for (uint32_t i = 0; i < kind.width; ++i) {
        if (rebuilt[reference.location + i] !=
            new_image_[reference.location + i]) {
          ++stale;
          break;
        }
      }
    }
  }
  EXPECT_EQ(stale_per_pool.size(), 3u);
  for (const auto& [pool, stale] : stale_per_pool) {
    EXPECT_GT(stale, 0) << "pool " << int{pool};
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, ImagePatchTest,
                         ::testing::ValuesIn(test_support::kImageFixtures),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varnick
