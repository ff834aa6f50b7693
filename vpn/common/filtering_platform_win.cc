#include "vpn/common/filtering_platform_win.h"

#include <rpcdce.h>

namespace vpn {
namespace {

// Pass-through: the platform's own structures go in and out as they are, so
// the only risk here is ownership, which stays with the caller and
// FreeMemory.
class SystemFilteringPlatform : public FilteringPlatform {
 public:
  DWORD EngineOpen(UINT32 session_flags, HANDLE* engine) override {
    FWPM_SESSION0 session = {};
    session.flags = session_flags;
    return FwpmEngineOpen0(nullptr, RPC_C_AUTHN_WINNT, nullptr, &session,
                           engine);
  }
  DWORD EngineClose(HANDLE engine) override { return FwpmEngineClose0(engine); }
  DWORD TransactionBegin(HANDLE engine) override {
    return FwpmTransactionBegin0(engine, 0);
  }
  DWORD TransactionCommit(HANDLE engine) override {
    return FwpmTransactionCommit0(engine);
  }
  DWORD TransactionAbort(HANDLE engine) override {
    return FwpmTransactionAbort0(engine);
  }
  DWORD ProviderAdd(HANDLE engine, const FWPM_PROVIDER0& provider) override {
    return FwpmProviderAdd0(engine, &provider, nullptr);
  }
  DWORD SubLayerAdd(HANDLE engine, const FWPM_SUBLAYER0& sublayer) override {
    return FwpmSubLayerAdd0(engine, &sublayer, nullptr);
  }
  DWORD SubLayerGetByKey(HANDLE engine, const GUID& key,
                         FWPM_SUBLAYER0** sublayer) override {
    return FwpmSubLayerGetByKey0(engine, &key, sublayer);
  }
  DWORD SubLayerCreateEnumHandle(HANDLE engine, HANDLE* enum_handle) override {
    return FwpmSubLayerCreateEnumHandle0(engine, nullptr, enum_handle);
  }
  DWORD SubLayerEnum(HANDLE engine, HANDLE enum_handle,
                     UINT32 entries_requested, FWPM_SUBLAYER0*** entries,
                     UINT32* entries_returned) override {
    return FwpmSubLayerEnum0(engine, enum_handle, entries_requested, entries,
                             entries_returned);
  }
  DWORD SubLayerDestroyEnumHandle(HANDLE engine, HANDLE enum_handle) override {
    return FwpmSubLayerDestroyEnumHandle0(engine, enum_handle);
  }
  DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                  UINT64* id) override {
    return FwpmFilterAdd0(engine, &filter, nullptr, id);
  }
  DWORD FilterDeleteById(HANDLE engine, UINT64 id) override {
    return FwpmFilterDeleteById0(engine, id);
  }
  DWORD GetAppIdFromFileName(const wchar_t* file_name,
                             FWP_BYTE_BLOB** app_id) override {
    return FwpmGetAppIdFromFileName0(file_name, app_id);
  }
  void FreeMemory(void** memory) override { FwpmFreeMemory0(memory); }
};

}  // namespace

std::unique_ptr<FilteringPlatform> CreateSystemFilteringPlatform() {
  return std::make_unique<SystemFilteringPlatform>();
}

}  // namespace vpn
