#include "vpn/common/status_tray_identity.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vpn {
namespace {

// Installers and trays of other versions find and command each other by these
// values: none may change.
TEST(StatusTrayIdentityTest, NamesAreThoseEveryVersionUses) {
  const struct {
    std::wstring_view value;
    std::wstring_view expected;
  } kNames[] = {
      {kStatusTrayWindowClassName, L"OrvaneVpn_StatusTraydowClass"},
      {kStatusTrayWindowTitle, L"OrvaneVpn_StatusTrayWindow"},
      {kStatusTrayCommandMessageName, L"OrvaneVpn_CustomTrayMessage"},
      {kTaskbarCreatedMessageName, L"TaskbarCreated"},
  };
  for (const auto& name : kNames) EXPECT_EQ(name.value, name.expected);
  EXPECT_EQ(kStatusTrayIconCallbackMessage, 0x8001u);
  EXPECT_EQ(kStatusTrayIconId, 2u);
}

TEST(StatusTrayIdentityTest, CommandsKeepTheirNumbers) {
  const struct {
    TrayMenuCommand command;
    int number;
  } kCommands[] = {
      {TrayMenuCommand::kRemoveIcon, 1000},
      {TrayMenuCommand::kConnect, 1001},
      {TrayMenuCommand::kDisconnect, 1002},
      {TrayMenuCommand::kStatus, 1003},
      {TrayMenuCommand::kManageAccount, 1004},
      {TrayMenuCommand::kAbout, 1005},
      {TrayMenuCommand::kCloseTray, 1006},
  };
  for (const auto& row : kCommands) {
    EXPECT_EQ(static_cast<int>(row.command), row.number);
  }
}

}  // namespace
}  // namespace vpn
