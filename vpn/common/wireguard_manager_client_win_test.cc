#include "vpn/common/wireguard_manager_client_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/string_conversions.h"
#include "kit/system_error.h"
#include "kit/task/run_loop.h"
#include "kit/task/single_thread_executor.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"
#include "vpn/common/testing/fake_vpn_manager_com_win.h"
#include "vpn/common/vpn_manager_com_win.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

using test_support::FakeVpnManagerCom;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr wchar_t kInternetSettings[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char kKey[] = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
constexpr char kPacUrl[] =
    "https://api.orvanevpn.com/api/v1/smart-proxy-routing/static-pac";

// The process's HKEY_CURRENT_USER is a key of the test's own while it lives,
// so the user's real proxy setting is never touched and parallel test
// processes never meet.
class ScopedCurrentUserOfOurOwn {
 public:
  explicit ScopedCurrentUserOfOurOwn(const std::wstring& path) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    overridden_ = root_ && ::RegOverridePredefKey(HKEY_CURRENT_USER, root_) ==
                               ERROR_SUCCESS;
  }
  ScopedCurrentUserOfOurOwn(const ScopedCurrentUserOfOurOwn&) = delete;
  ScopedCurrentUserOfOurOwn& operator=(const ScopedCurrentUserOfOurOwn&) =
      delete;
  ~ScopedCurrentUserOfOurOwn() {
    if (overridden_) ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (root_) ::RegCloseKey(root_);
  }
  bool overridden() const { return overridden_; }

 private:
  HKEY root_ = nullptr;
  bool overridden_ = false;
};

class WireguardManagerClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(current_user_.overridden());
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  bool Enable(const std::string& public_key, const std::string& private_key,
              const std::string& address, const std::string& endpoint,
              bool allow_lan_traffic, const std::optional<std::string>& url) {
    bool reply = false;
    kit::RunLoop loop;
    EnableOrvaneVpnWireguardService(public_key, private_key, address, endpoint,
                                    allow_lan_traffic, url, [&](bool ok) {
                                      reply = ok;
                                      loop.Quit();
                                    });
    loop.Run("test");
    return reply;
  }
  bool EnableWith(const std::optional<std::string>& url) {
    return Enable(kKey, kKey, "10.8.0.2", "us.orvanevpn.com", false, url);
  }
  bool Reconnect() { return Enable("", "", "", "", true, std::nullopt); }
  bool Disable() {
    bool reply = false;
    kit::RunLoop loop;
    DisableOrvaneVpnWireguardService([&](bool ok) {
      reply = ok;
      loop.Quit();
    });
    loop.Run("test");
    return reply;
  }

  // The user's "AutoConfigURL", or none.
  std::optional<std::wstring> ProxySetting() const {
    kit::RegistryKey key(HKEY_CURRENT_USER, kInternetSettings, KEY_READ);
    std::wstring value;
    if (key.ReadValue(L"AutoConfigURL", &value) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }
  void SetProxySetting(const std::wstring& value) {
    kit::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kInternetSettings, KEY_ALL_ACCESS),
              ERROR_SUCCESS);
    ASSERT_EQ(key.WriteValue(L"AutoConfigURL", value), ERROR_SUCCESS);
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{L"VpnCommon"};
  const ScopedCurrentUserOfOurOwn current_user_{test_key_.path()};
  kit::SingleThreadExecutor executor_;
  FakeVpnManagerCom manager_;
  const ScopedVpnManagerComOverride com_override_{&manager_};
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

TEST_F(WireguardManagerClientTest, EnablingCallsTheSecondInterfaceSecurely) {
  EXPECT_TRUE(Enable(kKey, "private", "10.8.0.2", "us.orvanevpn.com", true,
                     std::nullopt));

  ASSERT_EQ(manager_.creations().size(), 1u);
  EXPECT_EQ(manager_.creations()[0].clsid, GetWireguardServiceClsid());
  EXPECT_EQ(manager_.creations()[0].context,
            static_cast<DWORD>(CLSCTX_LOCAL_SERVER));
  EXPECT_EQ(manager_.creations()[0].iid, kWireguardManagerIid);
  ASSERT_EQ(manager_.blankets().size(), 1u);
  const FakeVpnManagerCom::Blanket& blanket = manager_.blankets()[0];
  EXPECT_EQ(blanket.authentication_service,
            static_cast<DWORD>(RPC_C_AUTHN_DEFAULT));
  EXPECT_EQ(blanket.authorization_service,
            static_cast<DWORD>(RPC_C_AUTHZ_DEFAULT));
  EXPECT_EQ(blanket.principal_name, COLE_DEFAULT_PRINCIPAL);
  EXPECT_EQ(blanket.authentication_level,
            static_cast<DWORD>(RPC_C_AUTHN_LEVEL_PKT_PRIVACY));
  EXPECT_EQ(blanket.impersonation_level,
            static_cast<DWORD>(RPC_C_IMP_LEVEL_IMPERSONATE));
  EXPECT_EQ(blanket.identity, nullptr);
  EXPECT_EQ(blanket.capabilities, static_cast<DWORD>(EOAC_DYNAMIC_CLOAKING));
  ASSERT_EQ(manager_.calls().size(), 1u);
  const FakeVpnManagerCom::Call& call = manager_.calls()[0];
  EXPECT_EQ(call.method, "EnableVpn2");
  EXPECT_EQ(call.public_key, L"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  EXPECT_EQ(call.private_key, L"private");
  EXPECT_EQ(call.address, L"10.8.0.2");
  EXPECT_EQ(call.endpoint, L"us.orvanevpn.com");
  EXPECT_EQ(call.allow_lan_traffic, 1);
  EXPECT_EQ(manager_.references(), 0);
  // No URL given: none is stored, none is set, and no key reaches the log.
  EXPECT_EQ(ProxySetting(), std::nullopt);
  EXPECT_THAT(log_.lines(), ElementsAre("Using smart_proxy_url = \"\""));
}

TEST_F(WireguardManagerClientTest, AUrlBecomesTheUsersProxySetting) {
  EXPECT_TRUE(EnableWith(kPacUrl));
  EXPECT_EQ(ProxySetting(), kit::UTF8ToWide(kPacUrl));
  EXPECT_THAT(
      log_.lines(),
      ElementsAre(std::string("Using smart_proxy_url = \"") + kPacUrl + "\"",
                  std::string("Set Orvane VPN smart proxy routing to = \"") +
                      kPacUrl + "\""));
  ASSERT_EQ(manager_.calls().size(), 1u);
  EXPECT_EQ(manager_.calls()[0].allow_lan_traffic, 0);
}

TEST_F(WireguardManagerClientTest,
       TheUsersOwnProxySettingStaysAndTheVpnStarts) {
  SetProxySetting(L"http://corp.example/proxy.pac");
  EXPECT_TRUE(EnableWith(kPacUrl));
  EXPECT_EQ(ProxySetting(), L"http://corp.example/proxy.pac");
  EXPECT_EQ(log_.last_line(),
            "User has `AutoConfigURL` value already set: "
            "\"http://corp.example/proxy.pac\".\n"
            "Orvane VPN smart proxy routing can't be used.");
  ASSERT_EQ(manager_.calls().size(), 1u);
  EXPECT_EQ(manager_.calls()[0].method, "EnableVpn2");
}

TEST_F(WireguardManagerClientTest, DisablingRemovesOnlyTheOperatorsSetting) {
  const struct {
    const wchar_t* value;
    bool removed;
    const char* log;
  } kCases[] = {
      {L"https://api.orvanevpn.com/api/v1/smart-proxy-routing/static-pac", true,
       "Removing Orvane VPN smart proxy routing value: "
       "\"https://api.orvanevpn.com/api/v1/smart-proxy-routing/static-pac\"."},
      {L"http://API.OrvaneVPN.com./other.pac", true,
       "Removing Orvane VPN smart proxy routing value: "
       "\"http://API.OrvaneVPN.com./other.pac\"."},
      {L"https://eu.api.orvanevpn.com:8443/pac", true,
       "Removing Orvane VPN smart proxy routing value: "
       "\"https://eu.api.orvanevpn.com:8443/pac\"."},
      {L"https://orvanevpn.com/api/v1/smart-proxy-routing/static-pac", false,
       nullptr},
      {L"https://evilapi.orvanevpn.com/pac", false, nullptr},
      {L"https://api.orvanevpn.com.evil.example/pac", false, nullptr},
      {L"https://corp.example/api.orvanevpn.com", false, nullptr},
      {L"http://api.orvanevpn.com@corp.example/pac", false, nullptr},
      {L"api.orvanevpn.com/pac", false,
       "User has `AutoConfigURL` value set but it appears to be invalid: "
       "\"api.orvanevpn.com/pac\"."},
      {L"https://api orvanevpn.com/", false,
       "User has `AutoConfigURL` value set but it appears to be invalid: "
       "\"https://api orvanevpn.com/\"."},
  };
  for (const auto& c : kCases) {
    SetProxySetting(c.value);
    log_.Clear();
    EXPECT_TRUE(Disable());
    EXPECT_EQ(ProxySetting(),
              c.removed ? std::nullopt : std::optional<std::wstring>(c.value))
        << kit::WideToUTF8(c.value);
    const std::vector<std::string> lines = log_.lines();
    if (c.log) {
      EXPECT_THAT(lines, ElementsAre(c.log));
    } else {
      EXPECT_THAT(lines, ElementsAre()) << kit::WideToUTF8(c.value);
    }
  }
  ASSERT_EQ(manager_.calls().size(), std::size(kCases));
  EXPECT_EQ(manager_.calls()[0].method, "DisableVpn");
  EXPECT_EQ(manager_.blankets().size(), std::size(kCases));
  EXPECT_EQ(manager_.references(), 0);
}

TEST_F(WireguardManagerClientTest, DisablingWithoutASettingSaysSo) {
  EXPECT_TRUE(Disable());
  EXPECT_THAT(log_.lines(),
              ElementsAre("Error reading `AutoConfigURL`; value may not "
                          "exist."));
}

TEST_F(WireguardManagerClientTest, TheTraysReconnectKeepsUrlAndSetting) {
  EXPECT_TRUE(EnableWith(kPacUrl));
  SetProxySetting(L"http://corp.example/proxy.pac");
  log_.Clear();

  EXPECT_TRUE(Reconnect());
  EXPECT_EQ(ProxySetting(), L"http://corp.example/proxy.pac");
  EXPECT_THAT(log_.text(), Not(HasSubstr("Using smart_proxy_url")));
  ASSERT_EQ(manager_.calls().size(), 2u);
  const FakeVpnManagerCom::Call& call = manager_.calls()[1];
  EXPECT_EQ(call.method, "EnableVpn2");
  EXPECT_EQ(call.public_key, L"");
  EXPECT_EQ(call.private_key, L"");
  EXPECT_EQ(call.address, L"");
  EXPECT_EQ(call.endpoint, L"");
  EXPECT_EQ(call.allow_lan_traffic, 1);

  // The stored URL is still the one the last enabling gave.
  ASSERT_TRUE(Disable());  // The user's setting is not the operator's.
  kit::RegistryKey key(HKEY_CURRENT_USER, kInternetSettings, KEY_ALL_ACCESS);
  ASSERT_EQ(key.DeleteValue(L"AutoConfigURL"), ERROR_SUCCESS);
  EXPECT_TRUE(Reconnect());
  EXPECT_EQ(ProxySetting(), kit::UTF8ToWide(kPacUrl));
}

TEST_F(WireguardManagerClientTest, EmptyStringsWithAUrlReplaceTheStoredUrl) {
  EXPECT_TRUE(EnableWith(kPacUrl));
  ASSERT_TRUE(Disable());
  EXPECT_TRUE(Enable("", "", "", "", false, std::string()));
  EXPECT_EQ(ProxySetting(), std::nullopt);
  EXPECT_EQ(log_.lines()[log_.lines().size() - 1],
            "Using smart_proxy_url = \"\"");
}

TEST_F(WireguardManagerClientTest, AnOlderServiceGetsEnableVpn) {
  manager_.set_has_manager2(false);
  EXPECT_TRUE(EnableWith(std::nullopt));
  ASSERT_EQ(manager_.calls().size(), 1u);
  EXPECT_EQ(manager_.calls()[0].method, "EnableVpn");
  EXPECT_EQ(manager_.calls()[0].endpoint, L"us.orvanevpn.com");
  EXPECT_EQ(manager_.blankets().size(), 1u);
  EXPECT_THAT(log_.text(),
              HasSubstr("IOrvaneVpnWireguardManager2 is unavailable, so the "
                        "installed service can't honor allow_lan_traffic = "
                        "0\n"));

  // Its answer is the reply.
  manager_.set_call_result(E_INVALIDARG, 0);
  EXPECT_FALSE(EnableWith(std::nullopt));
  EXPECT_EQ(manager_.calls().back().method, "EnableVpn");
  EXPECT_EQ(manager_.references(), 0);
}

TEST_F(WireguardManagerClientTest, AFailedCallRepliesFalseWithItsErrors) {
  manager_.set_call_result(E_ACCESSDENIED, 5);
  EXPECT_FALSE(EnableWith(std::nullopt));
  EXPECT_EQ(log_.last_line(), "Failure calling EnableVpn. Result: " +
                                  kit::SystemErrorText(E_ACCESSDENIED) +
                                  " GetLastError: 5");
  EXPECT_FALSE(Disable());
  EXPECT_EQ(log_.last_line(), "Failure calling DisableVpn. Result: " +
                                  kit::SystemErrorText(E_ACCESSDENIED) +
                                  " GetLastError: 5");
  EXPECT_EQ(manager_.references(), 0);
}

TEST_F(WireguardManagerClientTest, RefusedCallSecurityCallsNothing) {
  manager_.set_blanket_result(E_NOTIMPL);
  EXPECT_FALSE(EnableWith(std::nullopt));
  EXPECT_EQ(log_.last_line(), "Unable to call EnableVpn interface");
  EXPECT_FALSE(Disable());
  EXPECT_EQ(log_.last_line(), "Unable to call DisableVpn interface");
  EXPECT_TRUE(manager_.calls().empty());
  EXPECT_EQ(manager_.references(), 0);
}

TEST_F(WireguardManagerClientTest, AnAbsentServiceRepliesFalseAfterTheProxy) {
  manager_.set_create_result(REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(EnableWith(kPacUrl));
  EXPECT_EQ(ProxySetting(), kit::UTF8ToWide(kPacUrl));
  EXPECT_EQ(log_.last_line(),
            "Unable to create IOrvaneVpnWireguardManager instance");

  EXPECT_FALSE(Disable());
  EXPECT_EQ(ProxySetting(), std::nullopt);
  EXPECT_EQ(log_.last_line(), "Unable to create IOrvaneVpnService instance");
  EXPECT_EQ(manager_.creations().size(), 2u);
  EXPECT_TRUE(manager_.calls().empty());
}

}  // namespace
}  // namespace vpn
