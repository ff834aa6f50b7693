#ifndef INSTALLER_UTIL_STRINGS_HTML_DIALOG_LIBRARY_WIN_H_
#define INSTALLER_UTIL_STRINGS_HTML_DIALOG_LIBRARY_WIN_H_

// The modal HTML dialog of MSHTML.DLL, bound at run time, as a seam: Wine's
// test prefixes disable MSHTML (its load fails with ERROR_MOD_NOT_FOUND), so
// tests put a fake in place that returns scripted results.

#include <windows.h>
// objidl.h and oaidl.h need the types of windows.h.
#include <oaidl.h>
#include <objidl.h>

namespace installer {

class HtmlDialogLibrary {
 public:
  virtual ~HtmlDialogLibrary() = default;

  // LoadLibraryW of "MSHTML.DLL" from the system directory, the first time;
  // the library then stays loaded for the process. False when it could not
  // be loaded.
  virtual bool Load() = 0;

  // Whether the library is loaded and exports "ShowHTMLDialog"
  // (GetProcAddress).
  virtual bool HasShowHTMLDialog() = 0;

  // ShowHTMLDialog(parent, moniker, input, options, output): shows the page
  // modally, pumping the calling thread's messages until it closes; `output`
  // gets what the page returned. A negative result when the dialog failed
  // (E_NOTIMPL without the export).
  virtual HRESULT ShowHTMLDialog(HWND parent, IMoniker* moniker, VARIANT* input,
                                 wchar_t* options, VARIANT* output) = 0;
};

// The library in use: MSHTML's unless a test has put another in place.
HtmlDialogLibrary& GetHtmlDialogLibrary();

// MSHTML's own, for tests that check what it does under Wine.
HtmlDialogLibrary& GetRealHtmlDialogLibrary();

// Puts `library` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedHtmlDialogLibraryOverride {
 public:
  explicit ScopedHtmlDialogLibraryOverride(HtmlDialogLibrary* library);
  ScopedHtmlDialogLibraryOverride(const ScopedHtmlDialogLibraryOverride&) =
      delete;
  ScopedHtmlDialogLibraryOverride& operator=(
      const ScopedHtmlDialogLibraryOverride&) = delete;
  ~ScopedHtmlDialogLibraryOverride();

 private:
  HtmlDialogLibrary* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_HTML_DIALOG_LIBRARY_WIN_H_
