#ifndef INSTALLER_UTIL_SHORTCUTS_TASKBAR_PIN_LIST_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_TASKBAR_PIN_LIST_WIN_H_

// The shell's list of taskbar pins, as a seam: the object is undocumented,
// known only by its class and interface ids, and missing where tests run.

#include <windows.h>

#include "kit/path_name.h"

namespace installer {

class TaskbarPinList {
 public:
  virtual ~TaskbarPinList() = default;

  // CoCreateInstance of the taskbar-pin class
  // {90AA3A4E-1CBA-4233-B8BB-535773D48449} in process for the interface
  // {0DD79AE2-D156-45D4-9EEB-3B549769E940}; ILCreateFromPathW of each path
  // given; then the interface's modify method (the 17th of its table) with
  // the item of `unpin` as the old item and that of `pin` as the new one
  // (none where a path is null) and `reason`; the item lists freed with
  // ILFree. The HRESULT of the first step that fails (E_FAIL when a path
  // gives no item list), else the modify method's. The calling thread must
  // have initialised COM.
  virtual HRESULT Modify(const kit::PathName* unpin, const kit::PathName* pin,
                         int reason) = 0;
};

// The pin list in use: the shell's unless a test has put another in place.
TaskbarPinList& GetTaskbarPinList();

// Puts `pin_list` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedTaskbarPinListOverride {
 public:
  explicit ScopedTaskbarPinListOverride(TaskbarPinList* pin_list);
  ScopedTaskbarPinListOverride(const ScopedTaskbarPinListOverride&) = delete;
  ScopedTaskbarPinListOverride& operator=(const ScopedTaskbarPinListOverride&) =
      delete;
  ~ScopedTaskbarPinListOverride();

 private:
  TaskbarPinList* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_TASKBAR_PIN_LIST_WIN_H_
