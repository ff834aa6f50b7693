#include "kit/win/registry_api.h"

#include "kit/win/registry_native.h"

namespace kit {
namespace {

// The Win32 calls themselves.
class SystemRegistryApi : public RegistryApi {
 public:
  LONG CreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* key,
                 DWORD* disposition) override {
    return ::RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             access, nullptr, key, disposition);
  }
  LONG OpenKey(HKEY root, const wchar_t* subkey, REGSAM access,
               HKEY* key) override {
    return ::RegOpenKeyExW(root, subkey, 0, access, key);
  }
  LONG CloseKey(HKEY key) override { return ::RegCloseKey(key); }
  LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                  DWORD* size) override {
    return ::RegQueryValueExW(key, name, nullptr, type, data, size);
  }
  LONG SetValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data,
                DWORD size) override {
    return ::RegSetValueExW(key, name, 0, type, data, size);
  }
  LONG DeleteValue(HKEY key, const wchar_t* name) override {
    return ::RegDeleteValueW(key, name);
  }
  LONG QueryInfoKey(HKEY key, DWORD* subkey_count,
                    DWORD* max_subkey_name_length, DWORD* value_count,
                    DWORD* max_value_name_length,
                    DWORD* max_value_data_size) override {
    return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, subkey_count,
                              max_subkey_name_length, nullptr, value_count,
                              max_value_name_length, max_value_data_size,
                              nullptr, nullptr);
  }
  LONG EnumValue(HKEY key, DWORD index, wchar_t* name, DWORD* name_length,
                 DWORD* type, BYTE* data, DWORD* data_size) override {
    return ::RegEnumValueW(key, index, name, name_length, nullptr, type, data,
                           data_size);
  }
  LONG EnumKey(HKEY key, DWORD index, wchar_t* name,
               DWORD* name_length) override {
    return ::RegEnumKeyExW(key, index, name, name_length, nullptr, nullptr,
                           nullptr, nullptr);
  }
  LONG DeleteKey(HKEY key, const wchar_t* subkey, REGSAM view) override {
    return ::RegDeleteKeyExW(key, subkey, view, 0);
  }
  LONG DeleteTree(HKEY key) override { return ::RegDeleteTreeW(key, nullptr); }
  LONG DeleteKeyByHandle(HKEY key) override {
    return kit::DeleteKeyByHandle(key);
  }
};

RegistryApi* g_registry_api_override = nullptr;

}  // namespace

RegistryApi& GetSystemRegistryApi() {
  static SystemRegistryApi api;
  return api;
}

RegistryApi& GetRegistryApi() {
  return g_registry_api_override ? *g_registry_api_override
                                 : GetSystemRegistryApi();
}

ScopedRegistryApiOverride::ScopedRegistryApiOverride(RegistryApi* api)
    : previous_(g_registry_api_override) {
  g_registry_api_override = api;
}

ScopedRegistryApiOverride::~ScopedRegistryApiOverride() {
  g_registry_api_override = previous_;
}

}  // namespace kit
