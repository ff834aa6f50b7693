// Test support: a second process that takes the setup singleton of a
// directory, so that the tests contend with a real other setup.
//
//   setup_singleton_holder <mode> <directory> <ready event> <parent pid>
//
// Once it holds the singleton it signals the named event <ready event>. In
// mode "stay" it then ignores every request to stop and holds on until its
// parent ends (or it is killed); in mode "yield" it watches for the request,
// lets go and exits with 0. It exits with 1 when the singleton was not taken
// and with 2 on a bad command line.

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "installer/setup/state/setup_singleton_win.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  const std::wstring mode = argv[1];
  if (mode != L"stay" && mode != L"yield") return 2;
  kit::OwnedHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
  kit::OwnedHandle parent(
      ::OpenProcess(SYNCHRONIZE, FALSE,
                    static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10))));
  if (!ready || !parent) return 2;

  auto singleton =
      installer::SetupSingleton::AcquireForDirectory(kit::PathName(argv[2]));
  if (!singleton) return 1;
  ::SetEvent(ready.get());
  if (mode == L"stay") {
    ::WaitForSingleObject(parent.get(), INFINITE);
    return 0;
  }
  // The parent's end is checked now and then, so that a failed test leaves no
  // process behind.
  while (!singleton->WaitForInterrupt(std::chrono::seconds(1))) {
    if (::WaitForSingleObject(parent.get(), 0) == WAIT_OBJECT_0) return 0;
  }
  singleton.reset();
  return 0;
}
