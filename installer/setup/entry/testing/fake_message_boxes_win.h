#ifndef INSTALLER_SETUP_ENTRY_TESTING_FAKE_MESSAGE_BOXES_WIN_H_
#define INSTALLER_SETUP_ENTRY_TESTING_FAKE_MESSAGE_BOXES_WIN_H_

// Message boxes that nobody has to click: each one is recorded and answered
// with the button the test chose.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/setup/entry/message_box_win.h"

namespace installer::test_support {

// Put in place with ScopedMessageBoxesOverride.
class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    std::wstring text;
    std::optional<std::wstring> caption;  // Absent for the default one.
    UINT type = 0;
  };

  explicit FakeMessageBoxes(int answer = IDOK) : answer_(answer) {}

  int ShowMessageBox(const wchar_t* text, const wchar_t* caption,
                     UINT type) override;

  const std::vector<Shown>& shown() const { return shown_; }

 private:
  const int answer_;
  std::vector<Shown> shown_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_ENTRY_TESTING_FAKE_MESSAGE_BOXES_WIN_H_
