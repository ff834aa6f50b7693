#include "installer/util/strings/html_dialog_library_win.h"

// mshtmhst.h needs the types of windows.h.
#include <mshtmhst.h>

#include <mutex>

#include "kit/win/system_library.h"

namespace installer {
namespace {

class SystemHtmlDialogLibrary : public HtmlDialogLibrary {
 public:
  bool Load() override {
    // Loaded from the system directory only: setup runs elevated from a
    // temporary folder, where a planted MSHTML.DLL must not be taken.
    std::call_once(loaded_, [this] {
      library_ = new kit::SystemLibrary(L"MSHTML.DLL");
      show_ = library_->GetFunction<SHOWHTMLDIALOGFN*>("ShowHTMLDialog");
    });
    return library_->is_loaded();
  }

  bool HasShowHTMLDialog() override { return show_ != nullptr; }

  HRESULT ShowHTMLDialog(HWND parent, IMoniker* moniker, VARIANT* input,
                         wchar_t* options, VARIANT* output) override {
    if (!show_) return E_NOTIMPL;
    return show_(parent, moniker, input, options, output);
  }

 private:
  std::once_flag loaded_;
  // Never freed: the library stays loaded for the process.
  kit::SystemLibrary* library_ = nullptr;
  SHOWHTMLDIALOGFN* show_ = nullptr;
};

HtmlDialogLibrary* g_html_dialog_library_override = nullptr;

}  // namespace

HtmlDialogLibrary& GetRealHtmlDialogLibrary() {
  static SystemHtmlDialogLibrary* library = new SystemHtmlDialogLibrary();
  return *library;
}

HtmlDialogLibrary& GetHtmlDialogLibrary() {
  return g_html_dialog_library_override ? *g_html_dialog_library_override
                                        : GetRealHtmlDialogLibrary();
}

ScopedHtmlDialogLibraryOverride::ScopedHtmlDialogLibraryOverride(
    HtmlDialogLibrary* library)
    : previous_(g_html_dialog_library_override) {
  g_html_dialog_library_override = library;
}

ScopedHtmlDialogLibraryOverride::~ScopedHtmlDialogLibraryOverride() {
  g_html_dialog_library_override = previous_;
}

}  // namespace installer
