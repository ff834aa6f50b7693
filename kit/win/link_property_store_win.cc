#include "kit/win/link_property_store.h"

#include <propkey.h>
#include <propvarutil.h>
#include <wrl/client.h>

namespace kit {
namespace {

// The class a toast notification activates; the headers of this toolchain do
// not name the key.
constexpr PROPERTYKEY kToastActivatorClsidKey = {
    {0x9F4C2855,
     0x9F79,
     0x4B39,
     {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}},
    26};

bool SetProperty(IPropertyStore* store, const PROPERTYKEY& key,
                 PROPVARIANT* value) {
  const HRESULT result = store->SetValue(key, *value);
  ::PropVariantClear(value);
  return SUCCEEDED(result);
}

class ShellLinkPropertyStore : public LinkPropertyStore {
 public:
  bool SetAppProperties(
      IShellLinkW* link, const std::optional<std::wstring>& app_id,
      const std::optional<CLSID>& toast_activator_clsid) override {
    Microsoft::WRL::ComPtr<IPropertyStore> store;
    if (FAILED(link->QueryInterface(IID_PPV_ARGS(&store)))) return false;
    PROPVARIANT value;
    if (app_id &&
        (FAILED(::InitPropVariantFromString(app_id->c_str(), &value)) ||
         !SetProperty(store.Get(), PKEY_AppUserModel_ID, &value))) {
      return false;
    }
    if (toast_activator_clsid &&
        (FAILED(::InitPropVariantFromCLSID(*toast_activator_clsid, &value)) ||
         !SetProperty(store.Get(), kToastActivatorClsidKey, &value))) {
      return false;
    }
    return SUCCEEDED(store->Commit());
  }
};

LinkPropertyStore* g_link_property_store_override = nullptr;

}  // namespace

LinkPropertyStore& GetLinkPropertyStore() {
  static ShellLinkPropertyStore* store = new ShellLinkPropertyStore();
  return g_link_property_store_override ? *g_link_property_store_override
                                        : *store;
}

ScopedLinkPropertyStoreOverride::ScopedLinkPropertyStoreOverride(
    LinkPropertyStore* store)
    : previous_(g_link_property_store_override) {
  g_link_property_store_override = store;
}

ScopedLinkPropertyStoreOverride::~ScopedLinkPropertyStoreOverride() {
  g_link_property_store_override = previous_;
}

}  // namespace kit
