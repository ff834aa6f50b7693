#include <windows.h>
// Keep after windows.h.
#include <lm.h>

#include "installer/setup/work_list/enterprise_device.h"

namespace installer {
namespace {

class SystemEnterpriseDevice : public EnterpriseDevice {
 public:
  bool IsJoinedToDomain() override {
    wchar_t* name = nullptr;
    NETSETUP_JOIN_STATUS status = NetSetupUnknownStatus;
    if (NetGetJoinInformation(nullptr, &name, &status) != NERR_Success) {
      return false;
    }
    NetApiBufferFree(name);
    return status == NetSetupDomainName;
  }

  bool IsRegisteredWithManagement() override {
    // Not every edition ships the module, so it is loaded by name.
    HMODULE module = LoadLibraryExW(L"mdmregistration.dll", nullptr,
                                    LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return false;
    using IsRegisteredFunction = HRESULT(WINAPI*)(BOOL*, DWORD, wchar_t*);
    auto is_registered =
        reinterpret_cast<IsRegisteredFunction>(reinterpret_cast<void*>(
            GetProcAddress(module, "IsDeviceRegisteredWithManagement")));
    BOOL registered = FALSE;
    const bool ok =
        is_registered && SUCCEEDED(is_registered(&registered, 0, nullptr));
    FreeLibrary(module);
    return ok && registered;
  }
};

EnterpriseDevice* g_override = nullptr;

}  // namespace

bool IsEnterpriseDevice() {
  static SystemEnterpriseDevice system_device;
  EnterpriseDevice& device = g_override ? *g_override : system_device;
  return device.IsJoinedToDomain() || device.IsRegisteredWithManagement();
}

ScopedEnterpriseDeviceOverride::ScopedEnterpriseDeviceOverride(
    EnterpriseDevice* device)
    : previous_(g_override) {
  g_override = device;
}

ScopedEnterpriseDeviceOverride::~ScopedEnterpriseDeviceOverride() {
  g_override = previous_;
}

}  // namespace installer
