#include "vpn/common/ras_utils_win.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "absl/strings/ascii.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/scoped_blocking_call.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/ras_api_win.h"

namespace vpn {
namespace {

constexpr wchar_t kPhonebookFileName[] = L"rasphone.pbk";
// RASDT_Vpn: the device type RAS reports for VPN connections.
constexpr wchar_t kVpnDeviceType[] = L"vpn";
constexpr DWORD kErrorTextCharacters = 512;

// A connection that appears between the size query and the enumeration
// leaves the list too small. Trying again with the size RAS then asks for
// catches it; a few attempts suffice unless connections keep appearing
// faster than the list is read, and the bound keeps that from spinning.
constexpr int kEnumerationAttempts = 3;

// A zeroed block of the process heap, freed when the owner goes away; a
// block that held a secret is wiped first.
class HeapBlock {
 public:
  enum class Contents { kPlain, kSecret };

  HeapBlock(size_t bytes, Contents contents)
      : data_(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, bytes)),
        bytes_(bytes),
        contents_(contents) {}
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() {
    if (!data_) return;
    if (contents_ == Contents::kSecret) ::SecureZeroMemory(data_, bytes_);
    ::HeapFree(::GetProcessHeap(), 0, data_);
  }

  bool is_valid() const { return data_ != nullptr; }
  template <typename T>
  T* As() const {
    return static_cast<T*>(data_);
  }

 private:
  void* const data_;
  const size_t bytes_;
  const Contents contents_;
};

// Stored credentials, wiped when they go out of scope.
struct WipedCredentials {
  WipedCredentials() {
    value.dwSize = sizeof(value);
    value.dwMask = RASCM_UserName | RASCM_Password;
  }
  WipedCredentials(const WipedCredentials&) = delete;
  WipedCredentials& operator=(const WipedCredentials&) = delete;
  ~WipedCredentials() { ::SecureZeroMemory(&value, sizeof(value)); }

  RasCredentials value = {};
};

// The text of a fixed-size field, which RAS is trusted to terminate only as
// far as the field reaches.
template <size_t N>
std::wstring_view TextOf(const WCHAR (&field)[N]) {
  return std::wstring_view(field, ::wcsnlen(field, N));
}

// Copies as much of `text` as fits, always terminated.
template <size_t N>
void CopyText(std::wstring_view text, WCHAR (&field)[N]) {
  const size_t length = std::min(text.size(), N - 1);
  std::copy_n(text.data(), length, field);
  field[length] = L'\0';
}

struct ListedConnection {
  HRASCONN handle;
  std::wstring entry_name;
  std::wstring device_type;
};

struct ConnectionList {
  enum class Outcome {
    kListed,
    // The size query answered `error` instead of a size (0: no connection).
    kNoSize,
    kNoMemory,
    // The enumeration failed with `error`.
    kEnumerationFailed,
  };

  Outcome outcome = Outcome::kListed;
  DWORD error = 0;
  std::vector<ListedConnection> connections;
};

ConnectionList ListConnections() {
  RasApi& ras = GetRasApi();
  ConnectionList list;
  DWORD bytes = 0;
  DWORD count = 0;
  DWORD error = ras.EnumConnections(nullptr, &bytes, &count);
  if (error != kRasErrorBufferTooSmall) {
    list.outcome = ConnectionList::Outcome::kNoSize;
    list.error = error;
    return list;
  }
  for (int attempt = 1;; ++attempt) {
    // The first record's size field is written whatever size RAS asked for.
    const DWORD size = std::max<DWORD>(bytes, sizeof(RasConnection));
    HeapBlock block(size, HeapBlock::Contents::kPlain);
    if (!block.is_valid()) {
      list.outcome = ConnectionList::Outcome::kNoMemory;
      return list;
    }
    RasConnection* records = block.As<RasConnection>();
    records[0].dwSize = sizeof(RasConnection);
    bytes = size;
    count = 0;
    error = ras.EnumConnections(records, &bytes, &count);
    if (error == 0) {
      const size_t filled =
          std::min<size_t>(count, size / sizeof(RasConnection));
      for (size_t i = 0; i < filled; ++i) {
        list.connections.push_back(
            {records[i].hrasconn, std::wstring(TextOf(records[i].szEntryName)),
             std::wstring(TextOf(records[i].szDeviceType))});
      }
      return list;
    }
    if (error != kRasErrorBufferTooSmall || attempt == kEnumerationAttempts) {
      list.outcome = ConnectionList::Outcome::kEnumerationFailed;
      list.error = error;
      return list;
    }
  }
}

kit::PathName PhonebookDirectory(const kit::PathName& folder) {
  return folder.Append(L"Microsoft")
      .Append(L"Network")
      .Append(L"Connections")
      .Append(L"Pbk");
}

PhonebookFileOpener& PhonebookFileOpenerOverride() {
  static PhonebookFileOpener* opener = new PhonebookFileOpener();
  return *opener;
}

kit::OpenedFile OpenPhonebookFile(const kit::PathName& path, uint32_t flags) {
  const PhonebookFileOpener& opener = PhonebookFileOpenerOverride();
  return opener ? opener(path, flags) : kit::OpenedFile(path, flags);
}

bool IsFile(const kit::PathName& path) {
  kit::FileInfo info;
  return kit::GetFileInfo(path, &info) && !info.is_directory;
}

}  // namespace

RasOperationResult MakeRasResult(const std::string& error_text,
                                 const std::string& operation_name) {
  return {false, operation_name.empty() ? error_text
                                        : operation_name + " - " + error_text};
}

std::string RasErrorText(DWORD code) {
  wchar_t buffer[kErrorTextCharacters] = {};
  if (code > kRasErrorBase && code <= kRasErrorLast &&
      GetRasApi().GetErrorString(code, buffer, kErrorTextCharacters) == 0) {
    std::string text = kit::WideToUTF8(TextOf(buffer));
    absl::StripTrailingAsciiWhitespace(&text);
    if (!text.empty()) return text;
  }
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      LANG_USER_DEFAULT, buffer, kErrorTextCharacters, nullptr);
  if (length == 0) return std::string();
  // The system's texts end with a line break, which would split log lines
  // and error descriptions.
  std::string text = kit::WideToUTF8(
      std::wstring_view(buffer, std::min(length, kErrorTextCharacters)));
  absl::StripTrailingAsciiWhitespace(&text);
  LOG(ERROR) << "Error " << code << ": " << text;
  return text;
}

kit::PathName TryGetPhonebookPath(int folder_key,
                                  const std::wstring& entry_name) {
  kit::PathName folder;
  if (!kit::GetPathLookup().Get(folder_key, &folder)) return kit::PathName();
  const kit::PathName directory = PhonebookDirectory(folder);
  if (!kit::DirectoryExists(directory)) {
    VLOG(2) << "TryGetPhonebookPath"
            << " : did not find phone book directory at \"" << directory.value()
            << "\"";
    return kit::PathName();
  }
  const kit::PathName file = directory.Append(kPhonebookFileName);
  if (!IsFile(file)) {
    VLOG(2) << "TryGetPhonebookPath"
            << " : did not find phone book file at " << file.value();
    return kit::PathName();
  }
  // Whether the phone book holds the entry only tells the reader of the log:
  // dialling reports a missing entry itself, and adding one needs the file.
  if (VLOG_IS_ON(2)) {
    const DWORD validation =
        GetRasApi().ValidateEntryName(file.value().c_str(), entry_name.c_str());
    kit::LogMessage message(__FILE__, __LINE__, -2);
    message.stream() << "TryGetPhonebookPath"
                     << " : phone book found at " << file.value();
    if (validation == ERROR_ALREADY_EXISTS) {
      message.stream() << ", and it holds the entry \"" << entry_name << "\"";
    } else if (validation == 0) {
      message.stream() << ", but it does not hold the entry \"" << entry_name
                       << "\"";
    } else {
      message.stream() << ", and validating the entry \"" << entry_name
                       << "\" failed with error " << validation;
    }
  }
  return file;
}

kit::PathName GetPhonebookPath(const std::wstring& entry_name,
                               std::string* error_text) {
  error_text->clear();
  kit::PathName path =
      TryGetPhonebookPath(kit::PATH_ROAMING_APP_DATA, entry_name);
  if (!path.empty()) return path;
  *error_text = "failed to get phonebook path from APPDATA";
  path = TryGetPhonebookPath(kit::PATH_COMMON_APP_DATA, entry_name);
  if (!path.empty()) {
    error_text->clear();
    return path;
  }
  *error_text = "failed to get phonebook path from ALLUSERSPROFILE and APPDATA";
  VLOG(2) << "GetPhonebookPath"
          << " : did not find phone book file. This is required to add the "
             "VPN entry. Try to create empty pbk file instead.";
  kit::PathName folder;
  if (!kit::GetPathLookup().Get(kit::PATH_ROAMING_APP_DATA, &folder)) {
    LOG(ERROR) << "GetPhonebookPath: the roaming application data folder is "
                  "unknown";
    return kit::PathName();
  }
  const kit::PathName directory = PhonebookDirectory(folder);
  if (!kit::CreateDirectoryAndGetError(directory, nullptr)) {
    PLOG(ERROR) << "GetPhonebookPath: cannot create \"" << directory.value()
                << "\"";
    return kit::PathName();
  }
  const kit::PathName file = directory.Append(kPhonebookFileName);
  // Opened without emptying it: a phone book that appeared meanwhile keeps
  // its entries.
  const kit::OpenedFile created = OpenPhonebookFile(
      file, kit::OpenedFile::FLAG_OPEN_ALWAYS | kit::OpenedFile::FLAG_WRITE);
  if (!created.IsValid()) {
    PLOG(ERROR) << "GetPhonebookPath: cannot create \"" << file.value() << "\"";
    return kit::PathName();
  }
  return file;
}

ScopedPhonebookFileOpenerOverride::ScopedPhonebookFileOpenerOverride(
    PhonebookFileOpener opener)
    : previous_(
          std::exchange(PhonebookFileOpenerOverride(), std::move(opener))) {}

ScopedPhonebookFileOpenerOverride::~ScopedPhonebookFileOpenerOverride() {
  PhonebookFileOpenerOverride() = std::move(previous_);
}

CheckConnectionResult CheckConnection(const std::wstring& entry_name) {
  VLOG(2) << "Check connection state for " << entry_name;
  if (entry_name.empty()) return CheckConnectionResult::DISCONNECTED;
  const ConnectionList list = ListConnections();
  switch (list.outcome) {
    case ConnectionList::Outcome::kNoSize:
      if (list.error == 0) VLOG(2) << " There is no active connections.";
      return CheckConnectionResult::DISCONNECTED;
    case ConnectionList::Outcome::kNoMemory:
      LOG(ERROR) << "HeapAlloc failed!";
      return CheckConnectionResult::DISCONNECTED;
    case ConnectionList::Outcome::kEnumerationFailed:
      return CheckConnectionResult::DISCONNECTED;
    case ConnectionList::Outcome::kListed:
      break;
  }
  for (const ListedConnection& connection : list.connections) {
    if (connection.entry_name == entry_name) {
      return GetRasConnectionState(connection.handle);
    }
  }
  return CheckConnectionResult::DISCONNECTED;
}

CheckConnectionResult GetRasConnectionState(HRASCONN connection) {
  RasConnectionStatus status = {};
  status.dwSize = sizeof(status);
  const DWORD error = GetRasApi().GetConnectStatus(connection, &status);
  if (error != 0) {
    LOG(ERROR) << "RasGetConnectStatus failed: Error = " << error;
    return CheckConnectionResult::DISCONNECTED;
  }
  switch (status.rasconnstate) {
    case RASCS_Connected:
      VLOG(2) << "Connected";
      return CheckConnectionResult::CONNECTED;
    case RASCS_ConnectDevice:
      VLOG(2) << "Connecting device...";
      return CheckConnectionResult::CONNECTING;
    case RASCS_Disconnected:
      VLOG(2) << "Disconnected";
      return CheckConnectionResult::DISCONNECTED;
    default:
      return CheckConnectionResult::DISCONNECTED;
  }
}

RasOperationResult ConnectEntry(const std::wstring& entry_name) {
  kit::ScopedBlockingCall may_block("ConnectEntry");
  const CheckConnectionResult state = CheckConnection(entry_name);
  if (state == CheckConnectionResult::CONNECTED ||
      state == CheckConnectionResult::CONNECTING) {
    VLOG(2) << "ConnectEntry"
            << " Don't try to connect when it's in-progress or already "
               "connected.";
    return RasOperationResult();
  }

  std::string phonebook_error;
  const kit::PathName phonebook =
      GetPhonebookPath(entry_name, &phonebook_error);
  if (phonebook.empty()) {
    return MakeRasResult(phonebook_error,
                         "GetPhonebookPath() from ConnectEntry()");
  }

  // The parameters will hold the password.
  const HeapBlock block(sizeof(RasDialParams), HeapBlock::Contents::kSecret);
  if (!block.is_valid()) {
    return MakeRasResult("HeapAlloc failed at ConnectEntry().", "");
  }
  RasDialParams* params = block.As<RasDialParams>();
  params->dwSize = sizeof(RasDialParams);
  CopyText(entry_name, params->szEntryName);
  CopyText(L"*", params->szDomain);

  RasApi& ras = GetRasApi();
  {
    WipedCredentials credentials;
    const DWORD error = ras.GetCredentials(
        phonebook.value().c_str(), entry_name.c_str(), &credentials.value);
    if (error != 0) {
      return MakeRasResult(RasErrorText(error), "RasGetCredentials()");
    }
    CopyText(TextOf(credentials.value.szUserName), params->szUserName);
    CopyText(TextOf(credentials.value.szPassword), params->szPassword);
  }

  VLOG(2) << "ConnectEntry"
          << " : Connecting to " << entry_name;
  HRASCONN connection = nullptr;
  const DWORD error = ras.Dial(phonebook.value().c_str(), params, &connection);
  if (error == 0) return RasOperationResult();
  if (error == kRasErrorDialAlreadyInProgress) {
    VLOG(2) << "ConnectEntry"
            << " : " << RasErrorText(error);
    return RasOperationResult();
  }
  RasOperationResult result = MakeRasResult(RasErrorText(error), "RasDial()");
  // A dial that failed before RAS made a connection leaves nothing to hang
  // up, and hanging up a null handle would only add a misleading failure.
  if (!connection) {
    LOG(ERROR) << "ConnectEntry"
               << ": RasDial() failed before connecting";
    return result;
  }
  LOG(ERROR) << "ConnectEntry"
             << ": RasDial() failed. Try RasHangUp() to clear state";
  const DWORD hang_up_error = ras.HangUp(connection);
  if (hang_up_error != 0) {
    result.error_description +=
        ", RasHangUp() - " + RasErrorText(hang_up_error);
  }
  return result;
}

RasOperationResult DisconnectEntry(const std::wstring& entry_name) {
  const ConnectionList list = ListConnections();
  switch (list.outcome) {
    case ConnectionList::Outcome::kNoSize:
      if (list.error == 0) {
        VLOG(2) << "There are no active RAS connections.";
        return RasOperationResult();
      }
      return MakeRasResult(
          "The operation failed to acquire the buffer size at "
          "DisconnectEntry().",
          "");
    case ConnectionList::Outcome::kNoMemory:
      return MakeRasResult("HeapAlloc failed at DisconnectEntry()", "");
    case ConnectionList::Outcome::kEnumerationFailed:
      return MakeRasResult(RasErrorText(list.error), "RasEnumConnection()");
    case ConnectionList::Outcome::kListed:
      break;
  }
  VLOG(2) << "DisconnectEntry"
          << " : The following RAS connections are currently active:"
          << list.connections.size();
  for (const ListedConnection& connection : list.connections) {
    VLOG(2) << "DisconnectEntry"
            << " : " << connection.entry_name << ", " << connection.device_type;
  }
  for (const ListedConnection& connection : list.connections) {
    if (connection.entry_name != entry_name ||
        connection.device_type != kVpnDeviceType) {
      continue;
    }
    VLOG(2) << "DisconnectEntry"
            << " : Disconnect... " << entry_name;
    const DWORD error = GetRasApi().HangUp(connection.handle);
    if (error != 0) return MakeRasResult(RasErrorText(error), "RasHangUp()");
    break;
  }
  return RasOperationResult();
}

RasOperationResult RemoveEntry(const std::wstring& entry_name) {
  kit::PathName phonebook =
      TryGetPhonebookPath(kit::PATH_ROAMING_APP_DATA, entry_name);
  if (phonebook.empty()) {
    phonebook = TryGetPhonebookPath(kit::PATH_COMMON_APP_DATA, entry_name);
  }
  if (phonebook.empty()) {
    return MakeRasResult(
        "failed to get phonebook path from ALLUSERSPROFILE and APPDATA",
        "GetPhonebookPath() from RemoveEntry()");
  }
  const RasOperationResult disconnect = DisconnectEntry(entry_name);
  if (!disconnect.success) {
    VLOG(2) << "RemoveEntry"
            << ": Unable to disconnect " << entry_name
            << ", error:" << disconnect.error_description;
  }
  const DWORD error =
      GetRasApi().DeleteEntry(phonebook.value().c_str(), entry_name.c_str());
  if (error != 0) return MakeRasResult(RasErrorText(error), "RasDeleteEntry()");
  return RasOperationResult();
}

}  // namespace vpn
