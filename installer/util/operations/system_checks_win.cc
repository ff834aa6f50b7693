#include "installer/util/operations/system_checks_win.h"

#include <windows.h>

#include "absl/strings/str_format.h"
#include "kit/logging.h"
#include "kit/win/windows_version.h"

namespace installer {

bool IsOsSupported() {
  const kit::WindowsVersionNumber version = kit::GetWindowsVersionNumber();
  VLOG(1) << "Windows NT "
          << absl::StrFormat("%d.%d.%d", version.major, version.minor,
                             version.build);
  return version.major >= 10;
}

bool IsCurrentProcessInteractiveUser() {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(sid);
  if (!::CreateWellKnownSid(WinInteractiveSid, nullptr, sid, &size)) {
    PLOG(ERROR) << "Failed to create well known SID";
    return false;
  }
  BOOL is_member = FALSE;
  // A null token checks the thread's impersonation token, else the
  // process's.
  if (!::CheckTokenMembership(nullptr, sid, &is_member)) {
    PLOG(ERROR) << "Failed to check token membership for WinInteractiveSid";
    return false;
  }
  return is_member != FALSE;
}

}  // namespace installer
