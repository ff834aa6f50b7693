#include "vpn/tunnelkeep/status_tray/status_icon_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/scoped_test_window_win.h"
#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/status_tray_icons.h"
#include "vpn/tunnelkeep/status_tray/testing/fake_tray_shell_win.h"
#include "vpn/tunnelkeep/status_tray/testing/recording_menu_delegate.h"
#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"

namespace vpn {
namespace {

using test_support::FakeTrayShell;
using test_support::RecordingMenuDelegate;
using Command = RecordingMenuDelegate::Command;

// The tray's menu as the tray's logic fills it while connected.
std::vector<TrayMenuModel::Item> ConnectedMenu() {
  return {{.command_id = 1003, .label = L"Status: Connected", .enabled = false},
          {.command_id = 1002, .label = L"Disconnect"},
          {.is_separator = true},
          {.command_id = 1004, .label = L"Manage Account"},
          {.command_id = 1005, .label = L"About Kestrav VPN"},
          {.is_separator = true},
          {.command_id = 1000, .label = L"Remove icon"}};
}

// An icon on a window of its own: neither needs the tray's fixed names nor a
// display, so these tests run beside any other.
class StatusIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(window_.get(), nullptr);
    icon_ = std::make_unique<StatusIcon>(shell_, window_.get(),
                                         kStatusTrayIconCallbackMessage);
  }
  void TearDown() override { icon_.reset(); }

  // Hands `group`'s image to the icon under test and names its handle for
  // Describe.
  OwnedIcon Image(int group, const char* name) {
    OwnedIcon image = LoadIconFromResource(group);
    image_names_[image.get()] = name;
    return image;
  }

  // The notification-area calls so far, one line each:
  // "<message> <flags> icon=<name> tip=<text>".
  std::vector<std::string> Describe() const {
    std::vector<std::string> lines;
    for (const FakeTrayShell::IconCall& call : shell_.icon_calls()) {
      EXPECT_EQ(call.window, window_.get());
      EXPECT_EQ(call.id, kStatusTrayIconId);
      std::string line = call.message == NIM_ADD      ? "add"
                         : call.message == NIM_MODIFY ? "modify"
                         : call.message == NIM_DELETE ? "delete"
                                                      : "other";
      if (call.flags & NIF_MESSAGE) {
        line += call.callback_message == kStatusTrayIconCallbackMessage
                    ? " message"
                    : " wrong-message";
      }
      if (call.flags & NIF_ICON) {
        auto name = image_names_.find(call.icon);
        line += " icon=";
        line += name == image_names_.end() ? "?" : name->second;
      }
      if (call.flags & NIF_TIP) {
        line += " tip=" + std::string(call.tooltip.begin(), call.tooltip.end());
      }
      lines.push_back(line);
    }
    return lines;
  }

  // Gives the icon a model whose delegate fills in `items`.
  void UseMenu(std::vector<TrayMenuModel::Item> items) {
    delegate_.set_items(std::move(items));
    icon_->SetContextMenu(std::make_unique<TrayMenuModel>(&delegate_));
  }

  bool TakeNullMessage() {
    MSG message;
    while (::PeekMessageW(&message, window_.get(), 0, 0, PM_REMOVE)) {
      if (message.message == WM_NULL) return true;
    }
    return false;
  }

  test_support::ScopedTestWindow window_{L"KestravStatusIconTestWindow", L"",
                                         HWND_MESSAGE};
  FakeTrayShell shell_;
  RecordingMenuDelegate delegate_;
  std::unique_ptr<StatusIcon> icon_;
  std::map<HICON, const char*> image_names_;
};

TEST_F(StatusIconTest, AddsTheIconOnceThenChangesItsImageAndTooltip) {
  icon_->SetImageAndTooltip(Image(kStatusTrayIconDisconnected, "off"),
                            L"Kestrav VPN: Disconnected");
  icon_->SetImageAndTooltip(Image(kStatusTrayIconConnected, "on"),
                            L"Kestrav VPN: Connected");
  icon_.reset();

  EXPECT_EQ(Describe(), (std::vector<std::string>{
                            "add message icon=off",
                            "modify tip=Kestrav VPN: Disconnected",
                            "modify icon=on",
                            "modify tip=Kestrav VPN: Connected",
                            "delete",
                        }));
}

TEST_F(StatusIconTest, WithoutAnImageTheIconIsAddedWithoutOne) {
  icon_->SetImageAndTooltip(LoadIconFromResource(100), L"Kestrav VPN: Error");
  EXPECT_EQ(Describe(), (std::vector<std::string>{
                            "add message",
                            "modify tip=Kestrav VPN: Error",
                        }));
}

TEST_F(StatusIconTest, AFailingAddOnlyLogsItsWarningAndIsTriedAgain) {
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
  shell_.RefuseIconMessage(NIM_ADD);

  icon_->SetImageAndTooltip(Image(kStatusTrayIconDisconnected, "off"),
                            L"Kestrav VPN: Disconnected");
  icon_->SetImageAndTooltip(Image(kStatusTrayIconConnected, "on"),
                            L"Kestrav VPN: Connected");

  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Unable to re-create status tray icon.",
                             "Unable to re-create status tray icon.",
                         }));
  EXPECT_EQ(log.severities(), (std::vector<kit::LogSeverity>{
                                  kit::LOG_WARNING, kit::LOG_WARNING}));
  EXPECT_EQ(Describe(), (std::vector<std::string>{
                            "add message icon=off",
                            "modify tip=Kestrav VPN: Disconnected",
                            "add message icon=on",
                            "modify tip=Kestrav VPN: Connected",
                        }));
}

TEST_F(StatusIconTest, FailingChangesOnlyLogTheirWarnings) {
  icon_->SetImageAndTooltip(Image(kStatusTrayIconDisconnected, "off"),
                            L"Kestrav VPN: Disconnected");
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
  shell_.RefuseIconMessage(NIM_MODIFY);

  icon_->SetImageAndTooltip(Image(kStatusTrayIconConnected, "on"),
                            L"Kestrav VPN: Connected");

  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Error setting status tray icon image",
                             "Unable to set tooltip for status tray icon",
                         }));
}

// The shell's record holds 127 characters of tooltip and its NUL.
TEST_F(StatusIconTest, ALongTooltipIsCutWithoutSplittingASurrogatePair) {
  const std::wstring kPair = L"\xD83D\xDD12";  // U+1F512, a padlock.
  const struct {
    size_t pair_at;  // Where a surrogate pair starts in 200 units.
    size_t kept;
  } kCases[] = {
      {0, 127},    // Pairs far from the cut.
      {125, 127},  // The pair ends at the cut.
      {126, 126},  // The cut would split it: it goes whole.
      {127, 127},  // It starts after the cut.
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.pair_at);
    std::wstring tooltip(200, L'a');
    tooltip.replace(test_case.pair_at, 2, kPair);
    tooltip.replace(180, 2, kPair);
    StatusIcon icon(shell_, window_.get(), kStatusTrayIconCallbackMessage);
    icon.SetImageAndTooltip(OwnedIcon(), tooltip);

    const std::wstring& sent = shell_.icon_calls().back().tooltip;
    EXPECT_EQ(sent, tooltip.substr(0, test_case.kept));
  }
}

TEST_F(StatusIconTest, ResetAddsTheIconAgainWithItsLastImageAndTooltip) {
  icon_->SetImageAndTooltip(Image(kStatusTrayIconDisconnected, "off"),
                            L"Kestrav VPN: Disconnected");
  icon_->SetImageAndTooltip(Image(kStatusTrayIconConnected, "on"),
                            L"Kestrav VPN: Connected");
  const size_t before = shell_.icon_calls().size();

  icon_->ResetIcon();

  const std::vector<std::string> calls = Describe();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
            (std::vector<std::string>{
                "delete",
                "add message icon=on",
                "modify tip=Kestrav VPN: Connected",
            }));
}

TEST_F(StatusIconTest, ShowsTheFreshlyFilledMenuAtThePoint) {
  UseMenu(ConnectedMenu());

  icon_->ShowContextMenu({300, 400});

  EXPECT_EQ(delegate_.menu_will_show_count(), 1);
  EXPECT_EQ(shell_.foreground_requests(), std::vector<HWND>{window_.get()});
  ASSERT_EQ(shell_.menus().size(), 1u);
  const FakeTrayShell::MenuShown& menu = shell_.menus()[0];
  EXPECT_EQ(menu.point.x, 300);
  EXPECT_EQ(menu.point.y, 400);
  EXPECT_EQ(menu.flags, static_cast<UINT>(TPM_BOTTOMALIGN));
  EXPECT_EQ(menu.owner, window_.get());
  EXPECT_TRUE(menu.notifies_by_position);

  const std::vector<TrayMenuModel::Item> expected = ConnectedMenu();
  ASSERT_EQ(menu.items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.items[i].is_separator, expected[i].is_separator);
    EXPECT_EQ(menu.items[i].disabled, !expected[i].enabled);
    if (expected[i].is_separator) continue;
    EXPECT_EQ(menu.items[i].label, expected[i].label);
    EXPECT_EQ(menu.items[i].id, static_cast<UINT>(expected[i].command_id));
  }
  // Lets a click elsewhere close the next menu.
  EXPECT_TRUE(TakeNullMessage());
}

TEST_F(StatusIconTest, AChoiceByPositionReachesTheDelegateWithItsCommand) {
  UseMenu(ConnectedMenu());
  icon_->ShowContextMenu({10, 10});

  // The disabled status line, separators and positions past the end come
  // from no real choice.
  for (size_t position : {0u, 2u, 5u, 7u, 0xFFFFu}) {
    icon_->OnMenuCommand(position);
  }
  icon_->OnMenuCommand(1);
  icon_->OnMenuCommand(6);

  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1002, 0}, {1000, 0}}));
}

TEST_F(StatusIconTest, NoMenuShowsWithoutAModelOrTheForeground) {
  icon_->ShowContextMenu({10, 10});
  icon_->OnMenuCommand(0);
  EXPECT_TRUE(shell_.foreground_requests().empty());

  UseMenu(ConnectedMenu());
  shell_.set_foreground_allowed(false);
  icon_->ShowContextMenu({10, 10});

  EXPECT_TRUE(shell_.menus().empty());
  EXPECT_EQ(delegate_.menu_will_show_count(), 0);
  EXPECT_TRUE(delegate_.commands().empty());
}

TEST_F(StatusIconTest, AClickWhileTheMenuShowsOpensNoSecondOne) {
  UseMenu(ConnectedMenu());
  shell_.set_while_menu_shows([this] { icon_->ShowContextMenu({20, 20}); });

  icon_->ShowContextMenu({10, 10});
  icon_->ShowContextMenu({30, 30});

  ASSERT_EQ(shell_.menus().size(), 2u);
  EXPECT_EQ(shell_.menus()[1].point.x, 30);
  EXPECT_EQ(delegate_.menu_will_show_count(), 2);
}

// The installer may close the tray while the user has its menu open.
TEST_F(StatusIconTest, ClosingTheTrayWhileTheMenuShowsEndsTheMenu) {
  icon_->SetImageAndTooltip(OwnedIcon(), L"Kestrav VPN: Connected");
  UseMenu(ConnectedMenu());
  delegate_.set_on_command([this](int) { icon_.reset(); });
  shell_.set_while_menu_shows([this] {
    icon_->ExecuteCommand(static_cast<int>(TrayMenuCommand::kCloseTray), 0);
  });

  icon_->ShowContextMenu({10, 10});

  EXPECT_EQ(icon_, nullptr);
  EXPECT_EQ(shell_.end_menu_calls(), 1);
  EXPECT_EQ(Describe().back(), "delete");
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1006, 0}}));
}

TEST_F(StatusIconTest, CommandsGoToTheModelsDelegateWithTheirFlags) {
  icon_->ExecuteCommand(1001, 3);  // No model yet: nowhere to go.
  UseMenu({});
  icon_->ExecuteCommand(1003, 7);
  EXPECT_EQ(delegate_.commands(), (std::vector<Command>{{1003, 7}}));
}

}  // namespace
}  // namespace vpn
