#ifndef INSTALLER_UTIL_STRINGS_TESTING_FAKE_UI_LANGUAGES_WIN_H_
#define INSTALLER_UTIL_STRINGS_TESTING_FAKE_UI_LANGUAGES_WIN_H_

// Test support: the system's preferred UI languages as a test wants them.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "installer/util/strings/ui_languages_win.h"

namespace installer::test_support {

// Answers a given list, or fails with a given error; records the flags it
// was asked with. Put in place with ScopedUiLanguagesOverride.
class FakeUiLanguages : public UiLanguages {
 public:
  explicit FakeUiLanguages(std::vector<std::wstring> languages = {})
      : languages_(std::move(languages)) {}

  void Answer(std::vector<std::wstring> languages) {
    languages_ = std::move(languages);
    error_ = ERROR_SUCCESS;
  }
  void Fail(DWORD error) { error_ = error; }

  int calls() const { return calls_; }
  DWORD last_flags() const { return last_flags_; }

  bool GetThreadPreferredUILanguages(
      DWORD flags, std::vector<std::wstring>* languages) override;

 private:
  std::vector<std::wstring> languages_;
  DWORD error_ = ERROR_SUCCESS;
  int calls_ = 0;
  DWORD last_flags_ = 0;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_STRINGS_TESTING_FAKE_UI_LANGUAGES_WIN_H_
