#ifndef VPN_COMMON_TESTING_FAKE_RAS_API_WIN_H_
#define VPN_COMMON_TESTING_FAKE_RAS_API_WIN_H_

// A scripted RAS for tests of the code over vpn/common/ras_api_win.h.

#include <windows.h>
// ras.h needs the types of windows.h.
#include <ras.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/win/owned_handle.h"
#include "vpn/common/ras_api_win.h"

namespace vpn::test_support {

// RAS as a list of connections with names, device types and states, which
// it enumerates the way Windows does (size query, ERROR_BUFFER_TOO_SMALL,
// records in Windows 10's layout, size fields checked), with scripted
// answers for the calls that fail, a record of what was dialled and hung up,
// and the events of connection subscriptions, which it signals on demand.
// Put in place with ScopedRasApiOverride.
class FakeRasApi : public RasApi {
 public:
  struct Connection {
    std::wstring entry_name;
    std::wstring device_type = L"vpn";
    HRASCONN handle = nullptr;
    DWORD state = RASCS_Connected;
    // Not 0: RasGetConnectStatusW fails with it for this connection.
    DWORD status_error = 0;
  };

  // What RasDialW was given.
  struct DialCall {
    std::wstring phonebook;
    DWORD params_size = 0;
    std::wstring entry_name;
    std::wstring user_name;
    std::wstring password;
    std::wstring domain;
  };

  struct CredentialsCall {
    std::wstring phonebook;
    std::wstring entry_name;
    DWORD size = 0;
    DWORD mask = 0;
  };

  struct Subscription {
    HRASCONN connection = nullptr;
    DWORD flags = 0;
    // The fake's own duplicate of the event, as RAS would hold it.
    kit::OwnedHandle event;
  };

  FakeRasApi();
  ~FakeRasApi() override;

  // A handle value for connections of the fake.
  static HRASCONN Handle(uintptr_t value);

  void AddConnection(const Connection& connection);
  // `connection` joins the list right after the next enumeration that
  // answers ERROR_BUFFER_TOO_SMALL, as if it had connected in between.
  void AddConnectionAfterNextSizeAnswer(const Connection& connection);
  // The connection with `handle` goes down, as a hang-up would take it.
  void RemoveConnection(HRASCONN handle);
  const std::vector<Connection>& connections() const { return connections_; }

  // The next enumerations answer these codes in turn; 0 answers as usual.
  void ScriptEnumConnections(std::vector<DWORD> answers);
  int enum_connections_calls() const { return enum_connections_calls_; }

  void SetCredentials(const std::wstring& user_name,
                      const std::wstring& password);
  void FailCredentials(DWORD error) { credentials_error_ = error; }
  const std::vector<CredentialsCall>& credentials_calls() const {
    return credentials_calls_;
  }

  // Dials answer `error` and leave `handle` as the connection.
  void SetDialResult(DWORD error, HRASCONN handle);
  const std::vector<DialCall>& dials() const { return dials_; }

  // Hang-ups fail with `error`; a successful one drops the connection.
  void FailHangUp(DWORD error) { hang_up_error_ = error; }
  const std::vector<HRASCONN>& hang_ups() const { return hang_ups_; }

  void SetValidationResult(DWORD result) { validation_result_ = result; }
  int validation_calls() const { return validation_calls_; }

  // Deletions answer `error` (0 by default); each is recorded as
  // "<phone book>|<entry>".
  void SetDeleteEntryResult(DWORD error) { delete_entry_error_ = error; }
  const std::vector<std::wstring>& deleted_entries() const {
    return deleted_entries_;
  }

  // RasGetErrorStringW knows `text` for `code`; it fails for other codes.
  void SetErrorText(DWORD code, const std::wstring& text);

  void FailConnectionNotification(DWORD error) { notification_error_ = error; }
  // Runs inside each subscription call, before it returns.
  void set_on_subscribe(std::function<void()> on_subscribe) {
    on_subscribe_ = std::move(on_subscribe);
  }
  const std::vector<Subscription>& subscriptions() const {
    return subscriptions_;
  }
  // Signals the event of one subscription, or of every one (a connection
  // changed). Safe from any thread while no subscription is being added.
  void SignalSubscription(size_t index) const;
  void SignalConnectionChange() const;

  // RasApi:
  DWORD EnumConnections(RasConnection* connections, DWORD* bytes,
                        DWORD* count) override;
  DWORD GetConnectStatus(HRASCONN connection,
                         RasConnectionStatus* status) override;
  DWORD GetCredentials(const wchar_t* phonebook, const wchar_t* entry,
                       RasCredentials* credentials) override;
  DWORD Dial(const wchar_t* phonebook, RasDialParams* params,
             HRASCONN* connection) override;
  DWORD HangUp(HRASCONN connection) override;
  DWORD ValidateEntryName(const wchar_t* phonebook,
                          const wchar_t* entry) override;
  DWORD DeleteEntry(const wchar_t* phonebook, const wchar_t* entry) override;
  DWORD GetErrorString(UINT code, wchar_t* buffer, DWORD size) override;
  DWORD ConnectionNotification(HRASCONN connection, HANDLE event,
                               DWORD flags) override;

 private:
  std::vector<Connection> connections_;
  std::vector<Connection> arriving_;
  std::deque<DWORD> enum_answers_;
  int enum_connections_calls_ = 0;

  std::wstring user_name_;
  std::wstring password_;
  DWORD credentials_error_ = 0;
  std::vector<CredentialsCall> credentials_calls_;

  DWORD dial_error_ = 0;
  HRASCONN dial_handle_ = nullptr;
  std::vector<DialCall> dials_;

  DWORD hang_up_error_ = 0;
  std::vector<HRASCONN> hang_ups_;

  DWORD validation_result_ = 0;
  int validation_calls_ = 0;

  DWORD delete_entry_error_ = 0;
  std::vector<std::wstring> deleted_entries_;

  std::map<DWORD, std::wstring> error_texts_;

  DWORD notification_error_ = 0;
  std::function<void()> on_subscribe_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_FAKE_RAS_API_WIN_H_
