#include "vpn/common/testing/fake_ras_api_win.h"

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <utility>

namespace vpn::test_support {
namespace {

template <size_t N>
void Fill(WCHAR (&field)[N], std::wstring_view text) {
  const size_t length = std::min(text.size(), N - 1);
  std::copy_n(text.data(), length, field);
  field[length] = L'\0';
}

template <size_t N>
std::wstring Read(const WCHAR (&field)[N]) {
  return std::wstring(field, ::wcsnlen(field, N));
}

}  // namespace

FakeRasApi::FakeRasApi() = default;
FakeRasApi::~FakeRasApi() = default;

HRASCONN FakeRasApi::Handle(uintptr_t value) {
  return reinterpret_cast<HRASCONN>(value);
}

void FakeRasApi::AddConnection(const Connection& connection) {
  connections_.push_back(connection);
}

void FakeRasApi::RemoveConnection(HRASCONN handle) {
  std::erase_if(connections_, [handle](const Connection& listed) {
    return listed.handle == handle;
  });
}

void FakeRasApi::AddConnectionAfterNextSizeAnswer(
    const Connection& connection) {
  arriving_.push_back(connection);
}

void FakeRasApi::ScriptEnumConnections(std::vector<DWORD> answers) {
  enum_answers_.assign(answers.begin(), answers.end());
}

void FakeRasApi::SetCredentials(const std::wstring& user_name,
                                const std::wstring& password) {
  user_name_ = user_name;
  password_ = password;
}

void FakeRasApi::SetDialResult(DWORD error, HRASCONN handle) {
  dial_error_ = error;
  dial_handle_ = handle;
}

void FakeRasApi::SetErrorText(DWORD code, const std::wstring& text) {
  error_texts_[code] = text;
}

void FakeRasApi::SignalSubscription(size_t index) const {
  ::SetEvent(subscriptions_.at(index).event.get());
}

void FakeRasApi::SignalConnectionChange() const {
  for (const Subscription& subscription : subscriptions_) {
    ::SetEvent(subscription.event.get());
  }
}

DWORD FakeRasApi::EnumConnections(RasConnection* connections, DWORD* bytes,
                                  DWORD* count) {
  ++enum_connections_calls_;
  if (!enum_answers_.empty()) {
    const DWORD answer = enum_answers_.front();
    enum_answers_.pop_front();
    if (answer != 0) return answer;
  }
  if (connections && connections[0].dwSize != sizeof(RasConnection)) {
    return kRasErrorInvalidSize;
  }
  const DWORD needed =
      static_cast<DWORD>(connections_.size() * sizeof(RasConnection));
  if (*bytes < needed || (!connections && needed > 0)) {
    *bytes = needed;
    *count = static_cast<DWORD>(connections_.size());
    connections_.insert(connections_.end(), arriving_.begin(), arriving_.end());
    arriving_.clear();
    return kRasErrorBufferTooSmall;
  }
  for (size_t i = 0; i < connections_.size(); ++i) {
    RasConnection& record = connections[i];
    record = RasConnection{};
    record.dwSize = sizeof(RasConnection);
    record.hrasconn = connections_[i].handle;
    Fill(record.szEntryName, connections_[i].entry_name);
    Fill(record.szDeviceType, connections_[i].device_type);
  }
  *bytes = needed;
  *count = static_cast<DWORD>(connections_.size());
  return 0;
}

DWORD FakeRasApi::GetConnectStatus(HRASCONN connection,
                                   RasConnectionStatus* status) {
  if (status->dwSize != sizeof(RasConnectionStatus)) {
    return kRasErrorInvalidSize;
  }
  for (const Connection& listed : connections_) {
    if (listed.handle != connection) continue;
    if (listed.status_error != 0) return listed.status_error;
    status->rasconnstate = listed.state;
    Fill(status->szDeviceType, listed.device_type);
    return 0;
  }
  return ERROR_INVALID_HANDLE;
}

DWORD FakeRasApi::GetCredentials(const wchar_t* phonebook, const wchar_t* entry,
                                 RasCredentials* credentials) {
  credentials_calls_.push_back(
      {phonebook, entry, credentials->dwSize, credentials->dwMask});
  if (credentials->dwSize != sizeof(RasCredentials)) {
    return kRasErrorInvalidSize;
  }
  if (credentials_error_ != 0) return credentials_error_;
  Fill(credentials->szUserName, user_name_);
  Fill(credentials->szPassword, password_);
  return 0;
}

DWORD FakeRasApi::Dial(const wchar_t* phonebook, RasDialParams* params,
                       HRASCONN* connection) {
  dials_.push_back({phonebook, params->dwSize, Read(params->szEntryName),
                    Read(params->szUserName), Read(params->szPassword),
                    Read(params->szDomain)});
  if (*connection != nullptr) return ERROR_INVALID_PARAMETER;
  if (params->dwSize != sizeof(RasDialParams)) return kRasErrorInvalidSize;
  *connection = dial_handle_;
  return dial_error_;
}

DWORD FakeRasApi::HangUp(HRASCONN connection) {
  hang_ups_.push_back(connection);
  if (hang_up_error_ != 0) return hang_up_error_;
  RemoveConnection(connection);
  return 0;
}

DWORD FakeRasApi::ValidateEntryName(const wchar_t* phonebook,
                                    const wchar_t* entry) {
  ++validation_calls_;
  return validation_result_;
}

DWORD FakeRasApi::DeleteEntry(const wchar_t* phonebook, const wchar_t* entry) {
  deleted_entries_.push_back(std::wstring(phonebook ? phonebook : L"") + L"|" +
                             (entry ? entry : L""));
  return delete_entry_error_;
}

DWORD FakeRasApi::GetErrorString(UINT code, wchar_t* buffer, DWORD size) {
  const auto text = error_texts_.find(code);
  if (text == error_texts_.end()) return ERROR_INVALID_PARAMETER;
  if (text->second.size() >= size) return ERROR_INSUFFICIENT_BUFFER;
  std::copy_n(text->second.c_str(), text->second.size() + 1, buffer);
  return 0;
}

DWORD FakeRasApi::ConnectionNotification(HRASCONN connection, HANDLE event,
                                         DWORD flags) {
  if (on_subscribe_) on_subscribe_();
  if (notification_error_ != 0) return notification_error_;
  HANDLE duplicate = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), event, ::GetCurrentProcess(),
                         &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return ::GetLastError();
  }
  subscriptions_.push_back({connection, flags, kit::OwnedHandle(duplicate)});
  return 0;
}

}  // namespace vpn::test_support
