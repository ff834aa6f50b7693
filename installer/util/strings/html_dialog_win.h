#ifndef INSTALLER_UTIL_STRINGS_HTML_DIALOG_WIN_H_
#define INSTALLER_UTIL_STRINGS_HTML_DIALOG_WIN_H_

// A page (the EULA or OEM page) shown in a modal HTML dialog, and whether the
// user accepted it.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "installer/util/strings/html_dialog_library_win.h"

namespace installer {

// Adjusts the dialog's window before the user sees it.
class WindowCustomizer {
 public:
  virtual ~WindowCustomizer() = default;
  virtual void Customize(HWND window) = 0;
};

class HtmlDialog {
 public:
  // `library` must outlive the dialog.
  HtmlDialog(HtmlDialogLibrary* library, std::wstring url,
             std::wstring parameters);
  HtmlDialog(const HtmlDialog&) = delete;
  HtmlDialog& operator=(const HtmlDialog&) = delete;
  ~HtmlDialog();

  // Shows the page at the URL modally on the calling thread, which the
  // dialog's message loop serves, and hands it the parameters as a string.
  // `customizer`, when given, gets the first window with a system menu that
  // the thread's messages reach during the show, once per process. The result
  // is 6 when the page returned a string (GetExtraResult then gives it), the
  // number the page returned, 2 when it returned anything else or nothing,
  // and 0 when the dialog could not be shown.
  int ShowModal(WindowCustomizer* customizer);

  // The string the page returned last, or empty.
  const std::wstring& GetExtraResult() const { return extra_result_; }

 private:
  // True when the dialog was shown; `result` is left alone when the page's
  // answer is neither a string nor a number.
  bool Show(WindowCustomizer* customizer, int* result);

  HtmlDialogLibrary* library_;
  std::wstring url_;
  std::wstring parameters_;
  std::wstring extra_result_;
};

// A dialog for `url` with `parameters` over the library in use, which is
// loaded (and kept loaded) on the first call in the process.
std::unique_ptr<HtmlDialog> CreateHtmlDialog(std::wstring_view url,
                                             std::wstring_view parameters);
void DestroyHtmlDialog(std::unique_ptr<HtmlDialog> dialog);

// The user's answer to the page, shown with its system menu removed and the
// information icon: 2 accepted with opt-in (the page returned 6 or a string),
// 1 accepted (it returned 1), 0 rejected or failed (anything else).
int ShowModalHtmlDialog(HtmlDialog* dialog);

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_HTML_DIALOG_WIN_H_
