#include "vpn/common/ras_api_win.h"

#include "kit/win/system_library.h"

namespace vpn {
namespace {

// rasapi32 is loaded when first needed rather than imported, so that a
// program that never touches RAS does not load it, and so that it comes
// from the system directory only.
class SystemRasApi : public RasApi {
 public:
  SystemRasApi()
      : library_(L"rasapi32.dll"),
        enum_connections_(
            library_.GetFunction<EnumConnectionsFn>("RasEnumConnectionsW")),
        get_connect_status_(
            library_.GetFunction<GetConnectStatusFn>("RasGetConnectStatusW")),
        get_credentials_(
            library_.GetFunction<GetCredentialsFn>("RasGetCredentialsW")),
        dial_(library_.GetFunction<DialFn>("RasDialW")),
        hang_up_(library_.GetFunction<HangUpFn>("RasHangUpW")),
        validate_entry_name_(
            library_.GetFunction<ValidateEntryNameFn>("RasValidateEntryNameW")),
        delete_entry_(library_.GetFunction<DeleteEntryFn>("RasDeleteEntryW")),
        get_error_string_(
            library_.GetFunction<GetErrorStringFn>("RasGetErrorStringW")),
        connection_notification_(library_.GetFunction<ConnectionNotificationFn>(
            "RasConnectionNotificationW")) {}

  DWORD EnumConnections(RasConnection* connections, DWORD* bytes,
                        DWORD* count) override {
    return enum_connections_ ? enum_connections_(connections, bytes, count)
                             : Unavailable();
  }

  DWORD GetConnectStatus(HRASCONN connection,
                         RasConnectionStatus* status) override {
    return get_connect_status_ ? get_connect_status_(connection, status)
                               : Unavailable();
  }

  DWORD GetCredentials(const wchar_t* phonebook, const wchar_t* entry,
                       RasCredentials* credentials) override {
    return get_credentials_ ? get_credentials_(phonebook, entry, credentials)
                            : Unavailable();
  }

  DWORD Dial(const wchar_t* phonebook, RasDialParams* params,
             HRASCONN* connection) override {
    return dial_ ? dial_(nullptr, phonebook, params, 0, nullptr, connection)
                 : Unavailable();
  }

  DWORD HangUp(HRASCONN connection) override {
    return hang_up_ ? hang_up_(connection) : Unavailable();
  }

  DWORD ValidateEntryName(const wchar_t* phonebook,
                          const wchar_t* entry) override {
    return validate_entry_name_ ? validate_entry_name_(phonebook, entry)
                                : Unavailable();
  }

  DWORD DeleteEntry(const wchar_t* phonebook, const wchar_t* entry) override {
    return delete_entry_ ? delete_entry_(phonebook, entry) : Unavailable();
  }

  DWORD GetErrorString(UINT code, wchar_t* buffer, DWORD size) override {
    return get_error_string_ ? get_error_string_(code, buffer, size)
                             : Unavailable();
  }

  DWORD ConnectionNotification(HRASCONN connection, HANDLE event,
                               DWORD flags) override {
    return connection_notification_
               ? connection_notification_(connection, event, flags)
               : Unavailable();
  }

 private:
  using EnumConnectionsFn = DWORD(WINAPI*)(RasConnection*, DWORD*, DWORD*);
  using GetConnectStatusFn = DWORD(WINAPI*)(HRASCONN, RasConnectionStatus*);
  using GetCredentialsFn = DWORD(WINAPI*)(const wchar_t*, const wchar_t*,
                                          RasCredentials*);
  using DialFn = DWORD(WINAPI*)(void*, const wchar_t*, RasDialParams*, DWORD,
                                void*, HRASCONN*);
  using HangUpFn = DWORD(WINAPI*)(HRASCONN);
  using ValidateEntryNameFn = DWORD(WINAPI*)(const wchar_t*, const wchar_t*);
  using DeleteEntryFn = DWORD(WINAPI*)(const wchar_t*, const wchar_t*);
  using GetErrorStringFn = DWORD(WINAPI*)(UINT, wchar_t*, DWORD);
  using ConnectionNotificationFn = DWORD(WINAPI*)(HRASCONN, HANDLE, DWORD);

  DWORD Unavailable() const {
    return library_.is_loaded() ? ERROR_PROC_NOT_FOUND : library_.load_error();
  }

  const kit::SystemLibrary library_;
  const EnumConnectionsFn enum_connections_;
  const GetConnectStatusFn get_connect_status_;
  const GetCredentialsFn get_credentials_;
  const DialFn dial_;
  const HangUpFn hang_up_;
  const ValidateEntryNameFn validate_entry_name_;
  const DeleteEntryFn delete_entry_;
  const GetErrorStringFn get_error_string_;
  const ConnectionNotificationFn connection_notification_;
};

RasApi* g_override = nullptr;

}  // namespace

RasApi& GetRasApi() {
  if (g_override) return *g_override;
  // Kept for the process's life: the library must outlive every call.
  static SystemRasApi* const api = new SystemRasApi();
  return *api;
}

ScopedRasApiOverride::ScopedRasApiOverride(RasApi* api)
    : previous_(g_override) {
  g_override = api;
}

ScopedRasApiOverride::~ScopedRasApiOverride() { g_override = previous_; }

}  // namespace vpn
