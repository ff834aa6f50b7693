#include "installer/launchling/process_owner_sid_win.h"

#include <sddl.h>

namespace launchling {

bool GetProcessOwnerSid(wchar_t** sid_text) {
  *sid_text = nullptr;
  HANDLE token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return false;
  }
  bool converted = false;
  DWORD error = ERROR_SUCCESS;
  DWORD size = 0;
  // The first call only learns the size, so anything but that is a failure.
  if (::GetTokenInformation(token, TokenOwner, nullptr, 0, &size) ||
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
    error = ::GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_INVALID_DATA;
  } else if (void* owner = ::LocalAlloc(LPTR, size)) {
    converted = ::GetTokenInformation(token, TokenOwner, owner, size, &size) &&
                ::ConvertSidToStringSidW(
                    static_cast<TOKEN_OWNER*>(owner)->Owner, sid_text);
    if (!converted) error = ::GetLastError();
    ::LocalFree(owner);
  } else {
    error = ::GetLastError();
  }
  ::CloseHandle(token);
  if (!converted) ::SetLastError(error);
  return converted;
}

}  // namespace launchling
