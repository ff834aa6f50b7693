#include "installer/util/shell/default_apps_settings.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(DefaultAppsSettingsTest, UriEncodesAllButUnreservedBytes) {
  struct Case {
    const wchar_t* name;
    bool per_user;
    const wchar_t* uri;
  };
  const Case cases[] = {
      {L"Kestrav", false,
       L"ms-settings:defaultapps?registeredAppMachine=Kestrav"},
      {L"Kestrav.ABCdef234", true,
       L"ms-settings:defaultapps?registeredAppUser=Kestrav.ABCdef234"},
      {L"Kestrav Beta.j\u00fcrgen", true,
       L"ms-settings:defaultapps?registeredAppUser=Kestrav%20Beta.j%C3%BCrgen"},
      {L"a!'()*-._~b", false,
       L"ms-settings:defaultapps?registeredAppMachine=a!'()*-._~b"},
      {L"&=?#%+/:", true,
       L"ms-settings:defaultapps?registeredAppUser=%26%3D%3F%23%25%2B%2F%3A"},
      {L"\u4e2d", true, L"ms-settings:defaultapps?registeredAppUser=%E4%B8%AD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultAppsSettingsUri(c.name, c.per_user), c.uri) << c.uri;
  }
}

TEST(DefaultAppsSettingsTest, PageTargetFollowsTheProtocol) {
  EXPECT_EQ(DefaultAppsPageArgumentsFor(L"http"),
            L"page=SettingsPageAppsDefaults&target=SystemSettings_DefaultApps_"
            L"Browser");
  EXPECT_EQ(DefaultAppsPageArgumentsFor(L"mailto"),
            L"page=SettingsPageAppsDefaults&target=SystemSettings_DefaultApps_"
            L"Email");
  for (const wchar_t* other : {L"https", L"tel", L"HTTP"}) {
    EXPECT_EQ(DefaultAppsPageArgumentsFor(other),
              L"page=SettingsPageAppsDefaults&target="
              L"SettingsPageAppsDefaultsProtocolView")
        << other;
  }
}

}  // namespace
}  // namespace installer
