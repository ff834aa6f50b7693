#ifndef VPN_COMMON_FILTERING_PLATFORM_WIN_H_
#define VPN_COMMON_FILTERING_PLATFORM_WIN_H_

// The filtering-platform (WFP) calls of the VPN programs' firewalls, one
// method per call, so that tests run them on a model: the platform does not
// exist under Wine, where most of these calls crash.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <fwpmu.h>
// clang-format on

#include <memory>

namespace vpn {

// Every status is the call's own: 0 on success, else a Win32 error or an
// FWP_E_* code. Memory handed out (app ids, sublayer records, enumerations)
// belongs to the platform and goes back through FreeMemory.
class FilteringPlatform {
 public:
  virtual ~FilteringPlatform() = default;

  // FwpmEngineOpen0 on the local machine with RPC_C_AUTHN_WINNT, the caller's
  // own credentials and a session with `session_flags`
  // (kFwpmSessionFlagDynamic: whatever the session adds goes when it closes).
  virtual DWORD EngineOpen(UINT32 session_flags, HANDLE* engine) = 0;
  // FwpmEngineClose0; aborts the session's open transaction.
  virtual DWORD EngineClose(HANDLE engine) = 0;

  // FwpmTransactionBegin0 (read-write), FwpmTransactionCommit0 and
  // FwpmTransactionAbort0: a commit or an abort without a transaction fails
  // with FWP_E_NO_TXN_IN_PROGRESS.
  virtual DWORD TransactionBegin(HANDLE engine) = 0;
  virtual DWORD TransactionCommit(HANDLE engine) = 0;
  virtual DWORD TransactionAbort(HANDLE engine) = 0;

  // FwpmProviderAdd0 and FwpmSubLayerAdd0 without a security descriptor;
  // FWP_E_ALREADY_EXISTS when the key is taken.
  virtual DWORD ProviderAdd(HANDLE engine, const FWPM_PROVIDER0& provider) = 0;
  virtual DWORD SubLayerAdd(HANDLE engine, const FWPM_SUBLAYER0& sublayer) = 0;
  // FwpmSubLayerGetByKey0; FWP_E_SUBLAYER_NOT_FOUND when there is none.
  virtual DWORD SubLayerGetByKey(HANDLE engine, const GUID& key,
                                 FWPM_SUBLAYER0** sublayer) = 0;
  // FwpmSubLayerCreateEnumHandle0 over every sublayer, FwpmSubLayerEnum0
  // (fewer entries than asked for, or none, at the end) and
  // FwpmSubLayerDestroyEnumHandle0.
  virtual DWORD SubLayerCreateEnumHandle(HANDLE engine,
                                         HANDLE* enum_handle) = 0;
  virtual DWORD SubLayerEnum(HANDLE engine, HANDLE enum_handle,
                             UINT32 entries_requested,
                             FWPM_SUBLAYER0*** entries,
                             UINT32* entries_returned) = 0;
  virtual DWORD SubLayerDestroyEnumHandle(HANDLE engine,
                                          HANDLE enum_handle) = 0;

  // FwpmFilterAdd0 without a security descriptor; `id` may be null.
  virtual DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                          UINT64* id) = 0;
  // FwpmFilterDeleteById0; FWP_E_FILTER_NOT_FOUND when there is no such
  // filter.
  virtual DWORD FilterDeleteById(HANDLE engine, UINT64 id) = 0;

  // FwpmGetAppIdFromFileName0: the id the platform matches a program by.
  virtual DWORD GetAppIdFromFileName(const wchar_t* file_name,
                                     FWP_BYTE_BLOB** app_id) = 0;
  // FwpmFreeMemory0: frees what *memory points to and nulls it.
  virtual void FreeMemory(void** memory) = 0;
};

// Memory the platform handed out, given back when the owner goes away.
template <typename T>
class FilteringPlatformMemory {
 public:
  explicit FilteringPlatformMemory(FilteringPlatform* platform)
      : platform_(platform) {}
  FilteringPlatformMemory(const FilteringPlatformMemory&) = delete;
  FilteringPlatformMemory& operator=(const FilteringPlatformMemory&) = delete;
  ~FilteringPlatformMemory() {
    if (memory_) platform_->FreeMemory(reinterpret_cast<void**>(&memory_));
  }

  // For the call that fills it; the owner must still be empty.
  T** Receive() { return &memory_; }
  T* get() const { return memory_; }

 private:
  FilteringPlatform* platform_;
  T* memory_ = nullptr;
};

// The machine's filtering platform (fwpuclnt).
std::unique_ptr<FilteringPlatform> CreateSystemFilteringPlatform();

}  // namespace vpn

#endif  // VPN_COMMON_FILTERING_PLATFORM_WIN_H_
