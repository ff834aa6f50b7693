#include "installer/util/versions/wof_api_win.h"

#include <windows.h>

#include "kit/win/system_library.h"

namespace installer {
namespace {

using IsExternalFileFunction = HRESULT(WINAPI*)(PCWSTR path, PBOOL is_external,
                                                PULONG provider, PVOID info,
                                                PULONG length);
using SetFileDataLocationFunction = HRESULT(WINAPI*)(HANDLE file,
                                                     ULONG provider, PVOID info,
                                                     ULONG length);

class SystemWofApi : public WofApi {
 public:
  SystemWofApi(IsExternalFileFunction is_external_file,
               SetFileDataLocationFunction set_file_data_location)
      : is_external_file_(is_external_file),
        set_file_data_location_(set_file_data_location) {}

  HRESULT IsExternalFile(const kit::PathName& path, BOOL* is_external,
                         ULONG* provider) override {
    return is_external_file_(path.value().c_str(), is_external, provider,
                             nullptr, nullptr);
  }

  HRESULT SetFileDataLocation(HANDLE file, ULONG provider, const void* info,
                              ULONG length) override {
    return set_file_data_location_(file, provider, const_cast<void*>(info),
                                   length);
  }

 private:
  const IsExternalFileFunction is_external_file_;
  const SetFileDataLocationFunction set_file_data_location_;
};

// Loaded once and never freed: the functions stay callable until the end.
WofApi* BindSystemWofApi() {
  static const kit::SystemLibrary* const library =
      new kit::SystemLibrary(L"wofutil.dll");
  const auto is_external_file =
      library->GetFunction<IsExternalFileFunction>("WofIsExternalFile");
  const auto set_file_data_location =
      library->GetFunction<SetFileDataLocationFunction>(
          "WofSetFileDataLocation");
  if (!is_external_file || !set_file_data_location) return nullptr;
  return new SystemWofApi(is_external_file, set_file_data_location);
}

bool g_override_set = false;
WofApi* g_override = nullptr;

}  // namespace

WofApi* GetWofApi() {
  if (g_override_set) return g_override;
  static WofApi* const api = BindSystemWofApi();
  return api;
}

ScopedWofApiOverride::ScopedWofApiOverride(WofApi* api)
    : previous_set_(g_override_set), previous_(g_override) {
  g_override_set = true;
  g_override = api;
}

ScopedWofApiOverride::~ScopedWofApiOverride() {
  g_override_set = previous_set_;
  g_override = previous_;
}

}  // namespace installer
