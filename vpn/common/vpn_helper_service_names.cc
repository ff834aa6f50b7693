#include "vpn/common/vpn_helper_service_names.h"

#include "install_modes/install_util.h"
#include "kit/service_name.h"
#include "kit/string_conversions.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

constexpr wchar_t kStoragePathBase[] =
    L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperService";
constexpr wchar_t kOneTimeCleanupPathBase[] =
    L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanup";

std::wstring WithChannelSuffix(const wchar_t* base) {
  return base + kit::ASCIIToWide(GetVpnChannelSuffix(GetVpnChannel()));
}

}  // namespace

install_modes::Channel GetVpnChannel() { return install_modes::GetChannel(); }

std::wstring GetVpnHelperServiceDisplayName() {
  return install_modes::GetBaseAppName() + L" Vpn Service";
}

std::wstring GetVpnHelperServiceName() {
  return kit::ServiceNameFromDisplayName(GetVpnHelperServiceDisplayName());
}

std::wstring GetVpnHelperServiceDescription() {
  return L"Protects Orvane VPN against DNS leaks with Smart Multi-Homed Name "
         L"Resolution when using IKEv2";
}

std::wstring GetVpnHelperServiceStoragePath() {
  return WithChannelSuffix(kStoragePathBase);
}

std::wstring GetVpnOneTimeCleanupPath() {
  return WithChannelSuffix(kOneTimeCleanupPathBase);
}

std::wstring GetVpnEntryNameWide() {
  return kit::UTF8ToWide(GetVpnConnectionName(GetVpnChannel()));
}

}  // namespace vpn
