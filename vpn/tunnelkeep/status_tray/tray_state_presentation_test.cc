#include "vpn/tunnelkeep/status_tray/tray_state_presentation.h"

#include <gtest/gtest.h>

namespace vpn {
namespace {

// The browser's locale packs carry the tooltips under these ids, and the
// program's resources the icons under these groups.
TEST(TrayStatePresentationTest, EachStoredStateHasItsTooltipAndIcons) {
  struct Case {
    int state;
    uint16_t tooltip_id;
    int dark_icon;
    int light_icon;
  };
  const Case cases[] = {
      {0, 58115, 104, 103},   // CONNECTED
      {1, 58113, 102, 101},   // DISCONNECTED
      {2, 58116, 107, 108},   // CONNECTING
      {3, 58114, 102, 101},   // DISCONNECTING
      {4, 58117, 106, 105},   // CONNECT_NOT_ALLOWED
      {5, 58117, 106, 105},   // CONNECT_FAILED
      {6, 58113, 102, 101},   // unknown: as DISCONNECTED
      {-1, 58113, 102, 101},  // unknown: as DISCONNECTED
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const TrayStatePresentation shown = PresentationForState(c.state);
    EXPECT_EQ(shown.tooltip_id, c.tooltip_id);
    EXPECT_EQ(shown.dark_icon_group, c.dark_icon);
    EXPECT_EQ(shown.light_icon_group, c.light_icon);
  }
}

}  // namespace
}  // namespace vpn
