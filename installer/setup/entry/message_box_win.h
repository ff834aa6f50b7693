#ifndef INSTALLER_SETUP_ENTRY_MESSAGE_BOX_WIN_H_
#define INSTALLER_SETUP_ENTRY_MESSAGE_BOX_WIN_H_

// The modal message box setup shows when it refuses an operation, as a seam:
// under Wine it would wait for a click nobody gives, so tests put a recording
// fake in place.

#include <windows.h>

namespace installer {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // MessageBoxW(nullptr, text, caption, type): the id of the button the user
  // chose, or 0 when the box could not be shown. A null caption gives the
  // system's default one.
  virtual int ShowMessageBox(const wchar_t* text, const wchar_t* caption,
                             UINT type) = 0;
};

// The message boxes in use: the real ones unless a test has put others in
// place.
MessageBoxes& GetMessageBoxes();

// Puts `boxes` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedMessageBoxesOverride {
 public:
  explicit ScopedMessageBoxesOverride(MessageBoxes* boxes);
  ScopedMessageBoxesOverride(const ScopedMessageBoxesOverride&) = delete;
  ScopedMessageBoxesOverride& operator=(const ScopedMessageBoxesOverride&) =
      delete;
  ~ScopedMessageBoxesOverride();

 private:
  MessageBoxes* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_MESSAGE_BOX_WIN_H_
