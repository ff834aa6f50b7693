#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "vpn/tunnelkeep/status_tray/testing/recording_menu_delegate.h"

namespace vpn {
namespace {

using test_support::RecordingMenuDelegate;

TEST(TrayMenuModelTest, OnlyEnabledItemsGiveACommandByPosition) {
  TrayMenuModel model(nullptr);
  model.AddItem(1003, L"Status");
  model.AddSeparator();
  model.AddItem(1000, L"Remove icon");
  model.AddItem(1001, L"Connect");
  model.SetEnabledAt(0, false);

  ASSERT_EQ(model.items().size(), 4u);
  EXPECT_EQ(model.items()[0].label, L"Status");
  EXPECT_FALSE(model.items()[0].enabled);
  EXPECT_TRUE(model.items()[1].is_separator);
  EXPECT_TRUE(model.items()[2].enabled);

  const struct {
    size_t index;
    std::optional<int> command;
  } kPositions[] = {{0, std::nullopt}, {1, std::nullopt},
                    {2, 1000},         {3, 1001},
                    {4, std::nullopt}, {0xFFFF, std::nullopt}};
  for (const auto& position : kPositions) {
    EXPECT_EQ(model.GetEnabledCommandIdAt(position.index), position.command)
        << position.index;
  }

  model.SetEnabledAt(7, false);  // Past the end: nothing to change.
  model.Clear();
  EXPECT_TRUE(model.items().empty());
}

TEST(TrayMenuModelTest, ForwardsCommandsAndTheComingDisplayToItsDelegate) {
  RecordingMenuDelegate delegate;
  delegate.set_items({{.command_id = 1001, .label = L"Connect"}});
  TrayMenuModel model(&delegate);
  model.AddItem(1002, L"Disconnect");

  model.MenuWillShow();
  model.ExecuteCommand(1001, 4);

  EXPECT_EQ(delegate.menu_will_show_count(), 1);
  ASSERT_EQ(model.items().size(), 1u);
  EXPECT_EQ(model.items()[0].label, L"Connect");
  EXPECT_EQ(delegate.commands(),
            (std::vector<RecordingMenuDelegate::Command>{{1001, 4}}));
}

TEST(TrayMenuModelTest, WithoutADelegateCommandsGoNowhere) {
  TrayMenuModel model(nullptr);
  model.ExecuteCommand(1006, 0);
  model.MenuWillShow();
  EXPECT_TRUE(model.items().empty());
}

// Closing the tray destroys the model from inside its own call.
TEST(TrayMenuModelTest, ADelegateMayDestroyTheModelWhileItActs) {
  RecordingMenuDelegate delegate;
  auto model = std::make_unique<TrayMenuModel>(&delegate);
  delegate.set_on_command([&model](int) { model.reset(); });

  model->ExecuteCommand(1006, 0);

  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(delegate.commands().size(), 1u);
}

}  // namespace
}  // namespace vpn
