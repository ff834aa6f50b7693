#ifndef INSTALLER_UTIL_SHELL_TESTING_ASSOC_CHANGE_COUNTER_WIN_H_
#define INSTALLER_UTIL_SHELL_TESTING_ASSOC_CHANGE_COUNTER_WIN_H_

// Test support: counts the shell's "associations changed" notices that the
// process sends, as the shell delivers them to a registered window.

#include <windows.h>

namespace installer::test_support {

// Registers a message-only window of the calling thread with
// SHChangeNotifyRegister for SHCNE_ASSOCCHANGED while it lives.
class AssocChangeCounter {
 public:
  AssocChangeCounter();
  AssocChangeCounter(const AssocChangeCounter&) = delete;
  AssocChangeCounter& operator=(const AssocChangeCounter&) = delete;
  ~AssocChangeCounter();

  // Whether the window is registered; the count means nothing otherwise.
  bool registered() const { return registration_ != 0; }

  // The notices delivered so far, after handing the thread's pending
  // messages to their windows.
  int count();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);

  HWND window_ = nullptr;
  ULONG registration_ = 0;
  int count_ = 0;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHELL_TESTING_ASSOC_CHANGE_COUNTER_WIN_H_
