#include "varnick/pool_target_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

using ::testing::ElementsAre;

class ListScanner : public ReferenceScanner {
 public:
  explicit ListScanner(std::vector<Reference> references)
      : references_(references) {}
  std::optional<Reference> Next() override {
    if (next_ == references_.size()) return std::nullopt;
    return references_[next_++];
  }

 private:
  std::vector<Reference> references_;
  size_t next_ = 0;
};

PoolTargetList ListOf(std::vector<Reference> references) {
  PoolTargetList list;
  ListScanner scanner(std::move(references));
  list.AddTargets(&scanner);
  return list;
}

TEST(PoolTargetListTest, TargetsAreSortedWithoutDuplicates) {
  const PoolTargetList list = ListOf({{0, 20}, {4, 10}, {8, 20}});
  EXPECT_THAT(list.targets(), ElementsAre(10, 20));
  EXPECT_EQ(list.TargetForKey(1), 20u);
}

TEST(PoolTargetListTest, KeyForNearestPrefersTheLowerTargetOnATie) {
  const PoolTargetList list = ListOf({{0, 10}, {4, 20}});
  EXPECT_EQ(list.KeyForNearest(15), 0u);
  EXPECT_EQ(list.KeyForNearest(16), 1u);
  EXPECT_EQ(list.KeyForNearest(3), 0u);
  EXPECT_EQ(list.KeyForNearest(20), 1u);
  EXPECT_EQ(list.KeyForNearest(99), 1u);
  EXPECT_EQ(PoolTargetList().KeyForNearest(5), 0u);
}

TEST(PoolTargetListTest, ProjectsOldTargetsThenMergesExtraTargets) {
  PoolTargetList list = ListOf({{0, 2}, {4, 7}, {8, 30}});
  test_support::ElementSpec element;
  element.AddEquivalence(0, 100, 10);
  const EquivalenceProjector projector(
      EquivalenceReader(element.old_deltas, element.new_gaps, element.lengths),
      50, 200);
  list.ProjectTargets(projector);
  EXPECT_THAT(list.targets(), ElementsAre(102, 107));

  element.AddExtraTargets(0, {5, 102, 250});
  ExtraTargetReader extra(element.pools[0].second);
  list.AddExtraTargets(&extra);
  EXPECT_THAT(list.targets(), ElementsAre(5, 102, 107, 250));
}

}  // namespace
}  // namespace varnick
