#include "vpn/tunnelkeep/notifications/desktop_notification_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"

namespace vpn {
namespace {

using test_support::FakeToastApi;
using Call = FakeToastApi::Call;

constexpr wchar_t kConnectedXml[] =
    L"<toast><visual><binding template='ToastGeneric'><text>Kestrav VPN - "
    L"Connected</text></binding></visual></toast>";

class DesktopNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The beta mode, whose app id differs from the product's name.
    install_modes::test_support::UseInstallDetails(1, L"beta");
    toasts_.set_recorder(
        [this](const std::string& line) { calls_.push_back(line); });
  }

  FakeToastApi toasts_;
  std::vector<std::string> calls_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

TEST_F(DesktopNotificationTest, ShowsTheTextAsTheBrowsersToast) {
  ShowDesktopNotification(L"Kestrav VPN - Connected", toasts_);

  ASSERT_EQ(toasts_.shown().size(), 1u);
  EXPECT_EQ(toasts_.shown()[0].app_id, L"KestravBeta");
  EXPECT_EQ(toasts_.shown()[0].xml, kConnectedXml);
  const std::string xml =
      "<toast><visual><binding template='ToastGeneric'><text>Kestrav VPN - "
      "Connected</text></binding></visual></toast>";
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "GetToastNotificationManager -> 0x00000000",
                        "CreateToastNotifierWithId KestravBeta -> 0x00000000",
                        "GetSetting -> 0x00000000",
                        "CreateToastNotification " + xml + " -> 0x00000000",
                        "Show KestravBeta " + xml + " -> 0x00000000"}));
  EXPECT_EQ(toasts_.live_objects(), 0);
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
}

TEST_F(DesktopNotificationTest, ATextWithMarkupCharactersStillShows) {
  ShowDesktopNotification(L"Caf\u00e9 & <Bar> \"1\" 'x'", toasts_);

  ASSERT_EQ(toasts_.shown().size(), 1u);
  EXPECT_EQ(toasts_.shown()[0].xml,
            L"<toast><visual><binding template='ToastGeneric'><text>Caf\u00e9 "
            L"&amp; &lt;Bar&gt; &quot;1&quot; &apos;x&apos;</text></binding>"
            L"</visual></toast>");
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
}

TEST_F(DesktopNotificationTest, EachFailingStepIsLoggedAndNothingIsKept) {
  const struct {
    const char* name;
    std::optional<Call> failing;
    bool registered;
    int setting;
    const char* line;
  } cases[] = {
      {"classes not registered, as under Wine", std::nullopt, false, 0,
       "Failed to create ToastNotificationManager"},
      {"manager", Call::kGetToastNotificationManager, true, 0,
       "Failed to create ToastNotificationManager"},
      {"notifier", Call::kCreateToastNotifierWithId, true, 0,
       "Failed to create IToastNotifier"},
      {"turned off by the user", std::nullopt, true, 2,
       "Notifications disabled for app"},
      {"setting unreadable", Call::kGetSetting, true, 0,
       "Notifications disabled for app"},
      {"notification", Call::kCreateToastNotification, true, 0,
       "Failed to create IToastNotification"},
      {"show", Call::kShow, true, 0, "Failed to show IToastNotification"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeToastApi toasts;
    toasts.set_registered(c.registered);
    toasts.set_setting(c.setting);
    if (c.failing) toasts.FailCall(*c.failing, E_FAIL);
    log_.Clear();

    ShowDesktopNotification(L"Kestrav VPN - Connected", toasts);

    EXPECT_TRUE(toasts.shown().empty());
    EXPECT_EQ(toasts.live_objects(), 0);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(log_.severities(), std::vector<kit::LogSeverity>{-1});
  }
}

}  // namespace
}  // namespace vpn
