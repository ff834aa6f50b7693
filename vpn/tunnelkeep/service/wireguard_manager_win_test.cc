#include "vpn/tunnelkeep/service/wireguard_manager_win.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/com/testing/fake_com_server_win.h"
#include "kit/encoding/base64.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/vpn_operator_domains.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/service/com_server_module_win.h"
#include "vpn/tunnelkeep/service/testing/fake_tunnel_service_operations_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager_class_factory_win.h"

namespace vpn {
namespace {

using test_support::FakeTunnelServiceOperations;

constexpr wchar_t kServerKey[] =
    L"HyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4=";
constexpr wchar_t kClientKey[] =
    L"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
constexpr wchar_t kAddress[] = L"10.8";
constexpr char kMappedAddress[] = "10.0.0.8";
// A server of the operator's first domain.
const std::string kEndpointHost = "de1." + std::string(kVpnOperatorDomains[0]);
const std::wstring kEndpoint = kit::UTF8ToWide(kEndpointHost) + L":51820";
// Left in place by every call that does not fail in the tunnel service.
constexpr DWORD kUntouched = 0xfeedface;

struct BstrDeleter {
  void operator()(wchar_t* text) const { ::SysFreeString(text); }
};
using ScopedBstr = std::unique_ptr<wchar_t, BstrDeleter>;

// None is a null BSTR; the length is the text's own, NULs and all.
ScopedBstr MakeBstr(const std::optional<std::wstring>& text) {
  if (!text) return nullptr;
  return ScopedBstr(
      ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size())));
}

std::string TransferForm(std::string_view text) {
  return kit::Base64Encode(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The configuration built from the valid fields, as the launch receives it.
std::string ValidLaunch(bool allow_lan) {
  const std::optional<std::string> config = CreateWireguardConfig(
      kit::WideToUTF8(kClientKey), kit::WideToUTF8(kServerKey), kEndpointHost,
      kMappedAddress, allow_lan);
  return "launch " + TransferForm(config.value());
}

class WireguardManagerTest : public ::testing::Test {
 protected:
  WireguardManagerTest() : module_(com_server_, [this] { ++last_releases_; }) {}

  // A manager as a client holds one, through the class factory.
  IOrvaneVpnWireguardManager2* CreateManager() {
    auto* factory = new WireguardManagerClassFactory(module_, tunnel_);
    factory->AddRef();
    IOrvaneVpnWireguardManager2* manager = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, kWireguardManager2Iid,
                                      reinterpret_cast<void**>(&manager)),
              S_OK);
    factory->Release();
    return manager;
  }

  kit::test_support::FakeComServer com_server_;
  int last_releases_ = 0;
  ComServerModule module_;
  FakeTunnelServiceOperations tunnel_;
};

struct EnableCase {
  const char* name;
  std::optional<std::wstring> public_key, private_key, address, endpoint;
  LONG allow_lan;
  std::optional<std::string> last_used_config;
  DWORD launch_error;
  HRESULT result;
  DWORD last_error;
  // "{valid}" stands for the launch of the valid fields' configuration.
  std::vector<std::string> journal;
  // A text the log must hold, or "" for none asked.
  const char* log;
};

const std::wstring kLoneSurrogate = std::wstring(L"abc") + wchar_t{0xd800};
const std::wstring kEmbeddedNul = std::wstring(kServerKey).substr(0, 10) +
                                  wchar_t{0} +
                                  std::wstring(kServerKey).substr(11);
const std::wstring kMebibyte(1 << 20, L'A');

const EnableCase kEnableCases[] = {
    {"valid fields, LAN blocked",
     kServerKey,
     kClientKey,
     kAddress,
     kEndpoint,
     0,
     std::nullopt,
     0,
     S_OK,
     kUntouched,
     {"{valid}"},
     ""},
    {"valid fields, LAN allowed",
     kServerKey,
     kClientKey,
     kAddress,
     kEndpoint,
     1,
     std::nullopt,
     0,
     S_OK,
     kUntouched,
     {"{valid}"},
     ""},
    {"launch fails",
     kServerKey,
     kClientKey,
     kAddress,
     kEndpoint,
     0,
     std::nullopt,
     ERROR_ACCESS_DENIED,
     E_FAIL,
     ERROR_ACCESS_DENIED,
     {"{valid}"},
     ""},
    {"reconnect, stored file already right",
     L"",
     L"",
     L"",
     L"",
     1,
     std::nullopt,
     0,
     S_OK,
     kUntouched,
     {"last_used lan=1", "launch"},
     ""},
    {"reconnect, LAN setting changed",
     L"",
     L"",
     L"",
     L"",
     0,
     "AllowedIPs = 0.0.0.0/0\n",
     0,
     S_OK,
     kUntouched,
     {"last_used lan=0", "launch " + TransferForm("AllowedIPs = 0.0.0.0/0\n")},
     ""},
    {"reconnect, no stored path",
     L"",
     L"",
     L"",
     L"",
     1,
     std::nullopt,
     ERROR_FILE_NOT_FOUND,
     E_FAIL,
     ERROR_FILE_NOT_FOUND,
     {"last_used lan=1", "launch"},
     ""},
    {"four null strings",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`public_key` does not have a value"},
    {"one null among empty strings",
     L"",
     L"",
     std::nullopt,
     L"",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`public_key` does not have a value"},
    {"public key refused first",
     L"short",
     L"short",
     L"::1",
     L"x",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`public_key`"},
    {"private key refused after a valid public key",
     kServerKey,
     L"short",
     L"::1",
     L"x",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`private_key`"},
    {"address refused after valid keys",
     kServerKey,
     kClientKey,
     L"::1",
     L"x",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "address must be IPv4"},
    {"endpoint refused last",
     kServerKey,
     kClientKey,
     kAddress,
     L"de1.elsewhere.example",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "endpoint"},
    {"lone surrogate in the public key",
     kLoneSurrogate,
     kClientKey,
     kAddress,
     kEndpoint,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "failed WideToUTF8 for public_key"},
    {"lone surrogate in the private key",
     kServerKey,
     kLoneSurrogate,
     kAddress,
     kEndpoint,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "failed WideToUTF8 for private_key"},
    {"lone surrogate in the address",
     kServerKey,
     kClientKey,
     kLoneSurrogate,
     kEndpoint,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "failed WideToUTF8 for address"},
    {"lone surrogate in the endpoint",
     kServerKey,
     kClientKey,
     kAddress,
     kLoneSurrogate,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "failed WideToUTF8 for endpoint"},
    {"embedded NUL in a key",
     kEmbeddedNul,
     kClientKey,
     kAddress,
     kEndpoint,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`public_key`"},
    {"embedded NUL after a valid endpoint",
     kServerKey,
     kClientKey,
     kAddress,
     std::wstring(kEndpoint) + L'\0' + L"evil.example",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "endpoint"},
    {"1 MiB key",
     kMebibyte,
     kClientKey,
     kAddress,
     kEndpoint,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "`public_key`"},
    {"1 MiB endpoint",
     kServerKey,
     kClientKey,
     kAddress,
     kMebibyte,
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "endpoint"},
    {"line feed inside the endpoint",
     kServerKey,
     kClientKey,
     kAddress,
     kit::UTF8ToWide(kEndpointHost) + L"\n[Peer]",
     1,
     std::nullopt,
     0,
     E_INVALIDARG,
     kUntouched,
     {},
     "endpoint"},
};

TEST_F(WireguardManagerTest, EnableVpn2AnswersEachInputAsTheTableSays) {
  for (const EnableCase& c : kEnableCases) {
    SCOPED_TRACE(c.name);
    FakeTunnelServiceOperations tunnel;
    tunnel.set_last_used_config(c.last_used_config);
    tunnel.set_launch_error(c.launch_error);
    auto* manager = new OrvaneWireguardManager(module_, tunnel);
    manager->AddRef();
    const ScopedBstr public_key = MakeBstr(c.public_key);
    const ScopedBstr private_key = MakeBstr(c.private_key);
    const ScopedBstr address = MakeBstr(c.address);
    const ScopedBstr endpoint = MakeBstr(c.endpoint);
    DWORD last_error = kUntouched;
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

    EXPECT_EQ(
        manager->EnableVpn2(public_key.get(), private_key.get(), address.get(),
                            endpoint.get(), c.allow_lan, &last_error),
        c.result);
    EXPECT_EQ(last_error, c.last_error);
    std::vector<std::string> journal = c.journal;
    for (std::string& line : journal) {
      if (line == "{valid}") line = ValidLaunch(c.allow_lan != 0);
    }
    EXPECT_EQ(tunnel.journal(), journal);
    EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    // A refusal names the first field refused and no later one.
    if (c.result == E_INVALIDARG &&
        std::string(c.log).find("public_key") != std::string::npos) {
      EXPECT_EQ(log.text().find("private_key"), std::string::npos);
    }
    manager->Release();
  }
}

TEST_F(WireguardManagerTest, TheConfigurationHoldsEachKeyInItsPlace) {
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  const ScopedBstr public_key = MakeBstr(std::wstring(kServerKey));
  const ScopedBstr private_key = MakeBstr(std::wstring(kClientKey));
  const ScopedBstr address = MakeBstr(std::wstring(kAddress));
  const ScopedBstr endpoint = MakeBstr(std::wstring(kEndpoint));
  DWORD last_error = kUntouched;
  ASSERT_EQ(manager->EnableVpn2(public_key.get(), private_key.get(),
                                address.get(), endpoint.get(), 0, &last_error),
            S_OK);
  const std::vector<std::string> journal = tunnel_.journal();
  ASSERT_EQ(journal.size(), 1u);
  const std::optional<std::string> text =
      kit::Base64DecodeStrict(journal[0].substr(sizeof("launch ") - 1));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("PrivateKey = " + kit::WideToUTF8(kClientKey) + "\n"),
            std::string::npos);
  EXPECT_NE(text->find("PublicKey = " + kit::WideToUTF8(kServerKey) + "\n"),
            std::string::npos);
  EXPECT_NE(text->find("Address = 10.0.0.8\n"), std::string::npos);
  EXPECT_NE(text->find("Endpoint = " + kEndpointHost + ":51821\n"),
            std::string::npos);
  manager->Release();
}

TEST_F(WireguardManagerTest, EnableVpnIsEnableVpn2WithLanTrafficAllowed) {
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  const ScopedBstr public_key = MakeBstr(std::wstring(kServerKey));
  const ScopedBstr private_key = MakeBstr(std::wstring(kClientKey));
  const ScopedBstr address = MakeBstr(std::wstring(kAddress));
  const ScopedBstr endpoint = MakeBstr(std::wstring(kEndpoint));
  const ScopedBstr empty = MakeBstr(std::wstring());
  DWORD last_error = kUntouched;
  EXPECT_EQ(manager->EnableVpn(public_key.get(), private_key.get(),
                               address.get(), endpoint.get(), &last_error),
            S_OK);
  EXPECT_EQ(manager->EnableVpn(empty.get(), empty.get(), empty.get(),
                               empty.get(), &last_error),
            S_OK);
  EXPECT_EQ(tunnel_.journal(),
            (std::vector<std::string>{ValidLaunch(true), "last_used lan=1",
                                      "launch"}));
  EXPECT_EQ(last_error, kUntouched);
  manager->Release();
}

TEST_F(WireguardManagerTest, DisableVpnRemovesTheTunnelService) {
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  DWORD last_error = kUntouched;
  EXPECT_EQ(manager->DisableVpn(&last_error), S_OK);
  EXPECT_EQ(last_error, kUntouched);
  tunnel_.set_remove_error(ERROR_SERVICE_REQUEST_TIMEOUT);
  EXPECT_EQ(manager->DisableVpn(&last_error), E_FAIL);
  EXPECT_EQ(last_error, static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  EXPECT_EQ(tunnel_.journal(), (std::vector<std::string>{"remove", "remove"}));
  manager->Release();
}

TEST_F(WireguardManagerTest, ANullLastErrorIsRefusedBeforeAnything) {
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  const ScopedBstr empty = MakeBstr(std::wstring());
  EXPECT_EQ(manager->DisableVpn(nullptr), E_POINTER);
  EXPECT_EQ(manager->EnableVpn(empty.get(), empty.get(), empty.get(),
                               empty.get(), nullptr),
            E_POINTER);
  EXPECT_EQ(manager->EnableVpn2(empty.get(), empty.get(), empty.get(),
                                empty.get(), 0, nullptr),
            E_POINTER);
  EXPECT_TRUE(tunnel_.journal().empty());
  manager->Release();
}

TEST_F(WireguardManagerTest, NoLogLineCarriesAKey) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  const ScopedBstr public_key = MakeBstr(std::wstring(kServerKey));
  const ScopedBstr private_key = MakeBstr(std::wstring(kClientKey));
  const ScopedBstr address = MakeBstr(std::wstring(kAddress));
  const ScopedBstr bad_endpoint = MakeBstr(std::wstring(L"elsewhere.example"));
  const ScopedBstr endpoint = MakeBstr(std::wstring(kEndpoint));
  DWORD last_error = kUntouched;
  manager->EnableVpn2(public_key.get(), private_key.get(), address.get(),
                      bad_endpoint.get(), 0, &last_error);
  tunnel_.set_launch_error(ERROR_ACCESS_DENIED);
  manager->EnableVpn2(public_key.get(), private_key.get(), address.get(),
                      endpoint.get(), 0, &last_error);
  manager->Release();
  const std::string text = log.text();
  for (const wchar_t* key : {kServerKey, kClientKey}) {
    const std::string utf8 = kit::WideToUTF8(key);
    EXPECT_EQ(text.find(utf8.substr(0, 16)), std::string::npos) << text;
  }
}

TEST_F(WireguardManagerTest, QueryInterfaceGivesTheManagerInterfacesOnly) {
  IOrvaneVpnWireguardManager2* manager = CreateManager();
  for (const IID& iid :
       {IID_IUnknown, kWireguardManagerIid, kWireguardManager2Iid}) {
    void* object = nullptr;
    EXPECT_EQ(manager->QueryInterface(iid, &object), S_OK);
    EXPECT_EQ(object, manager);
    manager->Release();
  }
  for (const IID& iid : {IID_IDispatch, IID_IClassFactory, IID_IMarshal}) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(manager->QueryInterface(iid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(__uuidof(IOrvaneVpnWireguardManager), kWireguardManagerIid);
  EXPECT_EQ(__uuidof(IOrvaneVpnWireguardManager2), kWireguardManager2Iid);
  manager->Release();
}

TEST_F(WireguardManagerTest,
       ObjectsAndLocksHoldTheServerAndTheLastReleaseEndsIt) {
  auto* factory = new WireguardManagerClassFactory(module_, tunnel_);
  factory->AddRef();
  // The registered factory alone does not keep the server.
  EXPECT_EQ(com_server_.server_references(), 0u);

  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown,
                                    reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, kWireguardManagerIid,
                                    reinterpret_cast<void**>(&second)),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(com_server_.server_references(), 3u);

  first->Release();
  second->Release();
  EXPECT_EQ(last_releases_, 0);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(com_server_.server_references(), 0u);
  EXPECT_EQ(last_releases_, 1);
  factory->Release();
}

TEST_F(WireguardManagerTest, TheFactoryRefusesAggregationAndUnknownInterfaces) {
  auto* factory = new WireguardManagerClassFactory(module_, tunnel_);
  factory->AddRef();
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory),
                                    IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &object),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The object made for the refused query is gone again.
  EXPECT_EQ(com_server_.server_references(), 0u);
  EXPECT_EQ(last_releases_, 1);

  for (const IID& iid : {IID_IUnknown, IID_IClassFactory}) {
    EXPECT_EQ(factory->QueryInterface(iid, &object), S_OK);
    factory->Release();
  }
  EXPECT_EQ(factory->QueryInterface(kWireguardManagerIid, &object),
            E_NOINTERFACE);
  factory->Release();
}

}  // namespace
}  // namespace vpn
