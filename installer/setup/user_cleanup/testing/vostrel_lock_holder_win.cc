// Test support: another process that holds the promotion-tracking store's
// lock, so that the tests contend with a real other user of the records.
//
//   installer_setup_user_cleanup_vostrel_lock_holder <ready event>
//       <release event> <parent pid>
//
// Once it holds the lock it signals the named event <ready event>. When
// <release event> is signalled it lets go and exits with 0; when its parent
// ends first it exits holding the lock, which leaves the mutex abandoned (as
// does killing it). It exits with 1 when the lock was not taken and with 2 on
// a bad command line.

#include <windows.h>

#include <cstdlib>

#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"
#include "kit/win/owned_handle.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  kit::OwnedHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]));
  kit::OwnedHandle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
  kit::OwnedHandle parent(
      ::OpenProcess(SYNCHRONIZE, FALSE,
                    static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10))));
  if (!ready || !release || !parent) return 2;

  installer::VostrelStoreLock lock;
  if (!lock.store()) return 1;
  ::SetEvent(ready.get());
  const HANDLE handles[] = {release.get(), parent.get()};
  if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    // Ending without a release abandons the mutex.
    ::ExitProcess(0);
  }
  return 0;
}
