#ifndef VPN_COMMON_RAS_UTILS_WIN_H_
#define VPN_COMMON_RAS_UTILS_WIN_H_

// The product's IKEv2 entry through RAS: finding the phone book that holds
// it, its connection state, dialling, hanging up and deleting it, and RAS
// error texts.

#include <windows.h>
// ras.h needs the types of windows.h.
#include <ras.h>

#include <cstdint>
#include <functional>
#include <string>

#include "kit/path_name.h"
#include "kit/win/opened_file.h"

namespace vpn {

// The only values produced.
enum class CheckConnectionResult {
  CONNECTED = 0,
  CONNECTING = 1,
  DISCONNECTED = 4,
};

struct RasOperationResult {
  bool success = true;
  // Empty on success.
  std::string error_description;
};

// A failure described by `operation_name`, " - " and `error_text`, or by
// `error_text` alone when there is no operation name.
RasOperationResult MakeRasResult(const std::string& error_text,
                                 const std::string& operation_name);

// The text RAS has for a code of its range (601 to 877), else the system's
// message for the code, which is then also logged as an error; empty when
// there is neither. UTF-8, without trailing line breaks.
std::string RasErrorText(DWORD code);

// "rasphone.pbk" under "Microsoft\Network\Connections\Pbk" in the folder of
// `folder_key` (kit::PATH_ROAMING_APP_DATA or kit::PATH_COMMON_APP_DATA of
// the process's path lookup), when that file exists, whether or not it holds
// `entry_name`; otherwise empty.
kit::PathName TryGetPhonebookPath(int folder_key,
                                  const std::wstring& entry_name);

// The user's phone book, else the all-users one. When there is neither, an
// empty phone book is created under the user's roaming folder and returned,
// and `error_text` says that none was found; on any failure of that the
// result is empty. `error_text` is empty when a phone book was found.
kit::PathName GetPhonebookPath(const std::wstring& entry_name,
                               std::string* error_text);

// How GetPhonebookPath opens the empty phone book it creates. Another program
// may create a phone book between the look for one and the creation; tests
// put an opener in place that does so.
using PhonebookFileOpener =
    std::function<kit::OpenedFile(const kit::PathName& path, uint32_t flags)>;

// Puts `opener` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedPhonebookFileOpenerOverride {
 public:
  explicit ScopedPhonebookFileOpenerOverride(PhonebookFileOpener opener);
  ScopedPhonebookFileOpenerOverride(const ScopedPhonebookFileOpenerOverride&) =
      delete;
  ScopedPhonebookFileOpenerOverride& operator=(
      const ScopedPhonebookFileOpenerOverride&) = delete;
  ~ScopedPhonebookFileOpenerOverride();

 private:
  PhonebookFileOpener previous_;
};

// The state of the first RAS connection whose entry name is `entry_name`
// (with case); DISCONNECTED when there is none or RAS cannot tell.
CheckConnectionResult CheckConnection(const std::wstring& entry_name);

// CONNECTED, CONNECTING while the device connects, else DISCONNECTED.
CheckConnectionResult GetRasConnectionState(HRASCONN connection);

// Dials the entry from its phone book with its stored credentials, unless it
// is already connected or connecting. Blocks until the dial ends, so it must
// not run on a thread that has to stay responsive.
RasOperationResult ConnectEntry(const std::wstring& entry_name);

// Hangs up the first VPN connection whose entry name is `entry_name` (with
// case). Success also when there is none.
RasOperationResult DisconnectEntry(const std::wstring& entry_name);

// Hangs the entry up and deletes it from the phone book that holds it, the
// user's or else the all-users one. Where there is neither, nothing is
// touched and none is created: an uninstall must not leave a new phone book in
// the profile. A failed hang-up is only logged (an entry that is not
// connected is still deleted); the result is that of the deletion.
RasOperationResult RemoveEntry(const std::wstring& entry_name);

}  // namespace vpn

#endif  // VPN_COMMON_RAS_UTILS_WIN_H_
