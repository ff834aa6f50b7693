#include "installer/util/strings/mode_messages.h"

#include <gtest/gtest.h>

#include "install_modes/install_modes.h"
#include "installer/util/strings/installer_strings.h"

namespace installer {
namespace {

using install_modes::kBetaIndex;
using install_modes::kDevIndex;
using install_modes::kNightlyIndex;
using install_modes::kStableIndex;

TEST(ModeMessagesTest, FourMessagesFollowTheModeInForce) {
  // The modes' messages are not in table order: dev comes after nightly.
  const struct {
    int32_t asked;
    int32_t stable, beta, dev, nightly;
  } cases[] = {
      {1682, 1682, 1764, 1928, 1846},
      {2092, 2092, 2174, 2338, 2256},
      {2420, 2420, 2502, 2666, 2584},
      {3650, 3650, 3896, 3978, 4142},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageIdForMode(c.asked, kStableIndex), c.stable);
    EXPECT_EQ(MessageIdForMode(c.asked, kBetaIndex), c.beta);
    EXPECT_EQ(MessageIdForMode(c.asked, kDevIndex), c.dev);
    EXPECT_EQ(MessageIdForMode(c.asked, kNightlyIndex), c.nightly);
  }
}

TEST(ModeMessagesTest, EveryOtherMessageIsItself) {
  for (int32_t id : kAllMessageIds) {
    if (id == 1682 || id == 2092 || id == 2420 || id == 3650) continue;
    for (size_t mode = 0; mode < install_modes::kNumInstallModes; ++mode)
      EXPECT_EQ(MessageIdForMode(id, mode), id);
  }
  // Asking for another mode's message directly gives that message.
  EXPECT_EQ(MessageIdForMode(messages::kProductNameBeta, kDevIndex),
            messages::kProductNameBeta);
}

TEST(ModeMessagesTest, MessagesTakeEightyTwoIdsEachFrom1600) {
  ASSERT_EQ(kAllMessageIds.size(), 33u);
  for (size_t k = 0; k < kAllMessageIds.size(); ++k)
    EXPECT_EQ(kAllMessageIds[k], static_cast<int32_t>(1600 + 82 * k));
}

}  // namespace
}  // namespace installer
