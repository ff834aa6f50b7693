#include "installer/util/shell/settings_opener.h"

#include <windows.h>
// objbase.h, shellapi.h and shobjidl.h need the types of windows.h.
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdint>

namespace installer {
namespace {

class SystemSettingsOpener : public SettingsOpener {
 public:
  bool OpenUri(const std::wstring& uri) override {
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", uri.c_str(),
                                             nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<intptr_t>(result) > 32;
  }

  bool ActivateApplication(const std::wstring& app_user_model_id,
                           const std::wstring& arguments) override {
    IApplicationActivationManager* manager = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ApplicationActivationManager, nullptr,
                                  CLSCTX_INPROC_SERVER,
                                  IID_IApplicationActivationManager,
                                  reinterpret_cast<void**>(&manager))) ||
        !manager) {
      return false;
    }
    DWORD process_id = 0;
    const HRESULT result = manager->ActivateApplication(
        app_user_model_id.c_str(), arguments.c_str(), AO_NONE, &process_id);
    manager->Release();
    return SUCCEEDED(result);
  }
};

SettingsOpener* g_settings_opener_override = nullptr;

}  // namespace

SettingsOpener& GetSettingsOpener() {
  static SystemSettingsOpener* system = new SystemSettingsOpener();
  return g_settings_opener_override ? *g_settings_opener_override : *system;
}

ScopedSettingsOpenerOverride::ScopedSettingsOpenerOverride(
    SettingsOpener* opener)
    : previous_(g_settings_opener_override) {
  g_settings_opener_override = opener;
}

ScopedSettingsOpenerOverride::~ScopedSettingsOpenerOverride() {
  g_settings_opener_override = previous_;
}

}  // namespace installer
