// A program for tests that end processes: it stays running for the number of
// milliseconds given as its first argument, then exits with 0. Without one it
// stays ten minutes, so that a test that fails to end it leaves nothing
// behind for good.

#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  ::Sleep(argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10))
                   : 10 * 60 * 1000);
  return 0;
}
