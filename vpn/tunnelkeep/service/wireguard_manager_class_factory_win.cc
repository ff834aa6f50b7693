#include "vpn/tunnelkeep/service/wireguard_manager_class_factory_win.h"

#include <new>

#include "vpn/tunnelkeep/service/wireguard_manager_win.h"

namespace vpn {

WireguardManagerClassFactory::WireguardManagerClassFactory(
    ComServerModule& module, TunnelServiceOperations& tunnel)
    : module_(module), tunnel_(tunnel) {}

HRESULT WireguardManagerClassFactory::QueryInterface(REFIID iid,
                                                     void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG WireguardManagerClassFactory::AddRef() { return ++references_; }

ULONG WireguardManagerClassFactory::Release() {
  const ULONG references = --references_;
  if (references == 0) delete this;
  return references;
}

HRESULT WireguardManagerClassFactory::CreateInstance(IUnknown* outer,
                                                     REFIID iid,
                                                     void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* manager = new (std::nothrow) OrvaneWireguardManager(module_, tunnel_);
  if (!manager) return E_OUTOFMEMORY;
  // The query's reference is the caller's; a failed query leaves none and
  // the object goes again.
  manager->AddRef();
  const HRESULT result = manager->QueryInterface(iid, object);
  manager->Release();
  return result;
}

HRESULT WireguardManagerClassFactory::LockServer(BOOL lock) {
  if (lock) {
    module_.AddReference();
  } else {
    module_.ReleaseReference();
  }
  return S_OK;
}

}  // namespace vpn
