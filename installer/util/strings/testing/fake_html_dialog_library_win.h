#ifndef INSTALLER_UTIL_STRINGS_TESTING_FAKE_HTML_DIALOG_LIBRARY_WIN_H_
#define INSTALLER_UTIL_STRINGS_TESTING_FAKE_HTML_DIALOG_LIBRARY_WIN_H_

// Test support: an HTML dialog library whose page answers what a test
// scripts, and which records what it was shown.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "installer/util/strings/html_dialog_library_win.h"

namespace installer::test_support {

// Loads, exports and shows as told; by default it loads, exports, shows and
// returns nothing. Put in place with ScopedHtmlDialogLibraryOverride.
class FakeHtmlDialogLibrary : public HtmlDialogLibrary {
 public:
  void set_loads(bool loads) { loads_ = loads; }
  void set_exports(bool exports) { exports_ = exports; }
  // What the page returns and what ShowHTMLDialog reports.
  void ReturnString(std::wstring text, HRESULT shown = S_OK);
  void ReturnNumber(int32_t number, HRESULT shown = S_OK);
  // An output of another type (VT_EMPTY: the page returned nothing).
  void ReturnType(VARTYPE type, HRESULT shown = S_OK);
  // Runs during the show on the calling thread, as the dialog's own message
  // loop would: tests open and pump windows here.
  void set_during_show(std::function<void()> during_show) {
    during_show_ = std::move(during_show);
  }

  int load_calls() const { return load_calls_; }
  int show_calls() const { return show_calls_; }
  // The moniker's display name and the input's text and type at the last
  // show.
  const std::wstring& shown_url() const { return shown_url_; }
  const std::wstring& shown_input() const { return shown_input_; }
  VARTYPE shown_input_type() const { return shown_input_type_; }

  bool Load() override;
  bool HasShowHTMLDialog() override;
  HRESULT ShowHTMLDialog(HWND parent, IMoniker* moniker, VARIANT* input,
                         wchar_t* options, VARIANT* output) override;

 private:
  bool loads_ = true;
  bool exports_ = true;
  bool loaded_ = false;
  VARTYPE output_type_ = VT_EMPTY;
  std::wstring output_text_;
  int32_t output_number_ = 0;
  HRESULT shown_result_ = S_OK;
  std::function<void()> during_show_;
  int load_calls_ = 0;
  int show_calls_ = 0;
  std::wstring shown_url_;
  std::wstring shown_input_;
  VARTYPE shown_input_type_ = VT_EMPTY;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_STRINGS_TESTING_FAKE_HTML_DIALOG_LIBRARY_WIN_H_
