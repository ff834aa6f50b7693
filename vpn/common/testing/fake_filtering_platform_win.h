#ifndef VPN_COMMON_TESTING_FAKE_FILTERING_PLATFORM_WIN_H_
#define VPN_COMMON_TESTING_FAKE_FILTERING_PLATFORM_WIN_H_

// A small model of the filtering platform for tests: sessions, transactions,
// providers, sublayers and filters, with the platform's errors and a failure
// injected at a chosen call.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <fwpmu.h>
// clang-format on

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vpn/common/filtering_platform_win.h"

namespace vpn::test_support {

// Orders GUIDs byte by byte, for maps keyed by them.
struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const;
};

// What a dynamic session adds goes when the session closes; what any other
// session adds outlives it (as persistent sublayers do). An abort, or a
// close with a transaction open, puts everything back as it was at the
// transaction's start. Filters reach the model as text, so that tests can
// compare whole filter sets; memory handed out is counted until freed.
// Safe to call from several threads.
class FakeFilteringPlatform : public FilteringPlatform {
 public:
  struct Filter {
    UINT64 id = 0;
    // "name | layer | conditions | action | weight", conditions joined with
    // " && " ("none" for none), e.g.
    // "Permit DHCP response | ALE_AUTH_RECV_ACCEPT_V4 | IP_PROTOCOL == uint8 17
    //  && IP_LOCAL_PORT == uint16 68 | PERMIT | uint8 14".
    std::string line;
    std::wstring description;
    UINT32 flags = 0;
    std::optional<GUID> provider_key;
    GUID sublayer_key = {};
    // Null when it outlives its session.
    HANDLE dynamic_session = nullptr;
  };
  struct Sublayer {
    std::wstring name;
    std::wstring description;
    UINT16 flags = 0;
    std::optional<GUID> provider_key;
    UINT16 weight = 0;
    // Null when it outlives its session.
    HANDLE dynamic_session = nullptr;
  };
  struct Provider {
    std::wstring name;
    std::wstring description;
    UINT32 flags = 0;
    HANDLE dynamic_session = nullptr;
  };

  FakeFilteringPlatform();
  ~FakeFilteringPlatform() override;

  // The `n`th call from now (1 for the next one; FreeMemory does not count)
  // fails with `error` and changes nothing.
  void FailCall(int n, DWORD error);
  // Every call so far, by the platform's name ("FwpmEngineOpen0", ...).
  std::vector<std::string> calls() const;
  // Also appends each call's name to `journal` (null stops), for tests that
  // follow several fakes in one order.
  void set_journal(std::vector<std::string>* journal);

  // A sublayer that exists before any session, as another program's would.
  void AddForeignSublayer(const GUID& key, const std::wstring& name,
                          UINT16 weight);

  // The model's content: filters in the order they were added.
  std::vector<Filter> filters() const;
  std::vector<std::string> filter_lines() const;
  std::map<GUID, Sublayer, GuidLess> sublayers() const;
  std::map<GUID, Provider, GuidLess> providers() const;
  size_t open_session_count() const;
  bool in_transaction(HANDLE engine) const;
  // Allocations handed out and not yet freed.
  size_t outstanding_allocations() const;
  // The file names app ids were asked for, in order.
  std::vector<std::wstring> app_id_requests() const;

  // The app id the fake gives for `file_name`, as a filter line shows it.
  static std::string AppIdText(const std::wstring& file_name);

  // FilteringPlatform:
  DWORD EngineOpen(UINT32 session_flags, HANDLE* engine) override;
  DWORD EngineClose(HANDLE engine) override;
  DWORD TransactionBegin(HANDLE engine) override;
  DWORD TransactionCommit(HANDLE engine) override;
  DWORD TransactionAbort(HANDLE engine) override;
  DWORD ProviderAdd(HANDLE engine, const FWPM_PROVIDER0& provider) override;
  DWORD SubLayerAdd(HANDLE engine, const FWPM_SUBLAYER0& sublayer) override;
  DWORD SubLayerGetByKey(HANDLE engine, const GUID& key,
                         FWPM_SUBLAYER0** sublayer) override;
  DWORD SubLayerCreateEnumHandle(HANDLE engine, HANDLE* enum_handle) override;
  DWORD SubLayerEnum(HANDLE engine, HANDLE enum_handle,
                     UINT32 entries_requested, FWPM_SUBLAYER0*** entries,
                     UINT32* entries_returned) override;
  DWORD SubLayerDestroyEnumHandle(HANDLE engine, HANDLE enum_handle) override;
  DWORD FilterAdd(HANDLE engine, const FWPM_FILTER0& filter,
                  UINT64* id) override;
  DWORD FilterDeleteById(HANDLE engine, UINT64 id) override;
  DWORD GetAppIdFromFileName(const wchar_t* file_name,
                             FWP_BYTE_BLOB** app_id) override;
  void FreeMemory(void** memory) override;

 private:
  struct State {
    std::map<GUID, Provider, GuidLess> providers;
    std::map<GUID, Sublayer, GuidLess> sublayers;
    std::map<UINT64, Filter> filters;
  };
  struct Session {
    bool dynamic = false;
    std::optional<State> transaction_start;
  };
  struct Enumeration {
    std::vector<GUID> keys;
    size_t next = 0;
  };

  // Counts the call, journals it and answers with an injected failure when
  // one is due (0 otherwise). Needs mutex_.
  DWORD Call(const char* name);
  // Null for a handle the fake did not open. Needs mutex_.
  Session* FindSession(HANDLE engine);
  // Removes what `engine`'s dynamic session added. Needs mutex_.
  void DropSessionObjects(HANDLE engine);
  HANDLE NewHandle() { return reinterpret_cast<HANDLE>(next_handle_++); }

  mutable std::mutex mutex_;
  State state_;
  std::map<HANDLE, Session> sessions_;
  std::map<HANDLE, Enumeration> enumerations_;
  std::map<void*, std::shared_ptr<void>> allocations_;
  std::vector<std::string> calls_;
  std::vector<std::string>* journal_ = nullptr;
  std::vector<std::wstring> app_id_requests_;
  int fail_countdown_ = 0;
  DWORD fail_error_ = 0;
  uintptr_t next_handle_ = 0x1000;
  UINT64 next_filter_id_ = 70001;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_FAKE_FILTERING_PLATFORM_WIN_H_
