#include "varnick/equivalence_projector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

using ::testing::ElementsAre;

// Encodes equivalences given in any old order (new offsets ascending, as the
// format requires).
class Equivalences {
 public:
  Equivalences(std::initializer_list<Equivalence> list) {
    for (const Equivalence& e : list)
      element_.AddEquivalence(e.old_offset, e.new_offset, e.length);
  }
  EquivalenceReader reader() const {
    return EquivalenceReader(element_.old_deltas, element_.new_gaps,
                             element_.lengths);
  }

 private:
  test_support::ElementSpec element_;
};

TEST(EquivalenceProjectorTest, ProjectsOffsetsToTheNearestEquivalence) {
  const Equivalences equivalences = {{0, 100, 10}, {20, 200, 10}};
  const EquivalenceProjector projector(equivalences.reader(), 100, 300);
  EXPECT_EQ(projector.ProjectOffset(5), 105u);
  EXPECT_EQ(projector.ProjectOffset(15),
            195u);  // Equidistant: the later entry.
  EXPECT_EQ(projector.ProjectOffset(14), 114u);
  EXPECT_EQ(projector.ProjectOffset(30), 210u);
  EXPECT_EQ(projector.ProjectOffset(150), 350u);  // Beyond the old element.
  EXPECT_EQ(projector.ProjectOffset(103), 303u);
}

TEST(EquivalenceProjectorTest, ClampsIntoTheNewElement) {
  const Equivalences equivalences = {{0, 290, 10}};
  const EquivalenceProjector projector(equivalences.reader(), 100, 300);
  EXPECT_EQ(projector.ProjectOffset(50), 299u);
}

TEST(EquivalenceProjectorTest, DistantTargetsBeyondTheElementSaturate) {
  const Equivalences equivalences = {{0, 0, 10}};
  const EquivalenceProjector projector(equivalences.reader(), 100, 300);
  EXPECT_EQ(projector.ProjectOffset(0xFFFFFFF0u), 0x7FFFFFFEu);
}

TEST(EquivalenceProjectorTest, LongerLaterEquivalenceTakesOverOverlaps) {
  // The second (longer) one reaps the first at its start; the third, inside the
  // second, is cut at its head to nothing; the fourth keeps its tail beyond the
  // second.
  const Equivalences equivalences = {
      {0, 0, 10}, {5, 10, 20}, {8, 30, 4}, {20, 34, 10}};
  const EquivalenceProjector projector(equivalences.reader(), 100, 100);
  EXPECT_THAT(projector.equivalences(),
              ElementsAre(Equivalence{0, 0, 5}, Equivalence{5, 10, 20},
                          Equivalence{25, 39, 5}));
}

TEST(EquivalenceProjectorTest, ZeroLengthEntriesAreDropped) {
  const Equivalences equivalences = {{3, 0, 0}, {3, 0, 4}};
  const EquivalenceProjector projector(equivalences.reader(), 10, 10);
  EXPECT_THAT(projector.equivalences(), ElementsAre(Equivalence{3, 0, 4}));
}

TEST(EquivalenceProjectorTest, ProjectAllDropsUncoveredTargets) {
  const Equivalences equivalences = {{10, 50, 5}, {0, 60, 3}};
  const EquivalenceProjector projector(equivalences.reader(), 100, 100);
  std::vector<uint32_t> targets = {1, 2, 3, 9, 10, 14, 15, 99};
  projector.ProjectAll(&targets);
  EXPECT_THAT(targets, ElementsAre(61, 62, 50, 54));
}

}  // namespace
}  // namespace varnick
