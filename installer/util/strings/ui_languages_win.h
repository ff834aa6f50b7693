#ifndef INSTALLER_UTIL_STRINGS_UI_LANGUAGES_WIN_H_
#define INSTALLER_UTIL_STRINGS_UI_LANGUAGES_WIN_H_

// The languages Windows prefers for the thread's user interface, as a seam:
// under Wine the list is only "en-US", so tests put a fake in place that
// answers other lists or fails.

#include <windows.h>

#include <string>
#include <vector>

namespace installer {

class UiLanguages {
 public:
  virtual ~UiLanguages() = default;

  // GetThreadPreferredUILanguages with `flags` (MUI_LANGUAGE_NAME among
  // them): `languages` gets the names in the order Windows gives them. False
  // when the call fails (GetLastError tells why).
  virtual bool GetThreadPreferredUILanguages(
      DWORD flags, std::vector<std::wstring>* languages) = 0;
};

// The languages in use: the system's unless a test has put others in place.
UiLanguages& GetUiLanguages();

// The system's own languages, for fakes that pass calls through.
UiLanguages& GetRealUiLanguages();

// Puts `languages` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedUiLanguagesOverride {
 public:
  explicit ScopedUiLanguagesOverride(UiLanguages* languages);
  ScopedUiLanguagesOverride(const ScopedUiLanguagesOverride&) = delete;
  ScopedUiLanguagesOverride& operator=(const ScopedUiLanguagesOverride&) =
      delete;
  ~ScopedUiLanguagesOverride();

 private:
  UiLanguages* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_UI_LANGUAGES_WIN_H_
