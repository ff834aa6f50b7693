#ifndef KIT_WIN_LAST_ERROR_H_
#define KIT_WIN_LAST_ERROR_H_

// A failure reported the system's way, for seams whose callers read the
// cause with GetLastError.

#include <windows.h>

namespace kit {

// Leaves `error` as the thread's last error and gives false.
inline bool FailWithLastError(DWORD error) {
  ::SetLastError(error);
  return false;
}

}  // namespace kit

#endif  // KIT_WIN_LAST_ERROR_H_
