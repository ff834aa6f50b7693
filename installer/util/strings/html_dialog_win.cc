#include "installer/util/strings/html_dialog_win.h"

// urlmon.h and oleauto.h need the types of windows.h.
#include <oleauto.h>
#include <urlmon.h>

#include <atomic>
#include <utility>

namespace installer {
namespace {

// The answers of ShowModal that ShowModalHtmlDialog tells apart.
constexpr int kShownResult = 2;
constexpr int kStringResult = 6;
constexpr int kAccepted = 1;
constexpr int kAcceptedWithOptIn = 2;
constexpr int kRejectedOrFailed = 0;

// The customizer of the show in progress on this thread, for the hook, which
// has no context of its own.
thread_local WindowCustomizer* t_customizer = nullptr;
// The dialog's window is customized once per process, whatever the shows.
std::atomic<bool> g_window_customized{false};

LRESULT CALLBACK CustomizeFirstSystemMenuWindow(int code, WPARAM wparam,
                                                LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code >= 0 && t_customizer && message && message->hwnd &&
      (::GetWindowLongPtrW(message->hwnd, GWL_STYLE) & WS_SYSMENU) &&
      !g_window_customized.exchange(true)) {
    t_customizer->Customize(message->hwnd);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

// The dialog has no system menu to close it by, and shows the information
// icon.
class StandardWindowCustomizer : public WindowCustomizer {
 public:
  void Customize(HWND window) override {
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, style & ~LONG_PTR{WS_SYSMENU});
    ::SendMessageW(
        window, WM_SETICON, ICON_SMALL,
        reinterpret_cast<LPARAM>(::LoadIconW(nullptr, IDI_INFORMATION)));
  }
};

}  // namespace

HtmlDialog::HtmlDialog(HtmlDialogLibrary* library, std::wstring url,
                       std::wstring parameters)
    : library_(library),
      url_(std::move(url)),
      parameters_(std::move(parameters)) {}

HtmlDialog::~HtmlDialog() = default;

int HtmlDialog::ShowModal(WindowCustomizer* customizer) {
  int result = kShownResult;
  return Show(customizer, &result) ? result : kRejectedOrFailed;
}

bool HtmlDialog::Show(WindowCustomizer* customizer, int* result) {
  if (!library_->HasShowHTMLDialog()) return false;
  IMoniker* moniker = nullptr;
  if (FAILED(::CreateURLMonikerEx(nullptr, url_.c_str(), &moniker,
                                  URL_MK_UNIFORM)) ||
      !moniker) {
    return false;
  }
  HHOOK hook = nullptr;
  if (customizer) {
    hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CustomizeFirstSystemMenuWindow,
                               nullptr, ::GetCurrentThreadId());
    t_customizer = customizer;
  }

  VARIANT input;
  ::VariantInit(&input);
  input.vt = VT_BSTR;
  input.bstrVal = ::SysAllocString(parameters_.c_str());
  VARIANT output;
  ::VariantInit(&output);
  const HRESULT shown =
      library_->ShowHTMLDialog(nullptr, moniker, &input, nullptr, &output);
  moniker->Release();

  if (output.vt == VT_BSTR) {
    *result = kStringResult;
    extra_result_.assign(output.bstrVal ? output.bstrVal : L"",
                         output.bstrVal ? ::SysStringLen(output.bstrVal) : 0);
  } else if (output.vt == VT_I4) {
    *result = output.lVal;
  }

  ::VariantClear(&output);
  if (hook) ::UnhookWindowsHookEx(hook);
  t_customizer = nullptr;
  ::VariantClear(&input);
  return SUCCEEDED(shown);
}

std::unique_ptr<HtmlDialog> CreateHtmlDialog(std::wstring_view url,
                                             std::wstring_view parameters) {
  HtmlDialogLibrary& library = GetHtmlDialogLibrary();
  library.Load();
  return std::make_unique<HtmlDialog>(&library, std::wstring(url),
                                      std::wstring(parameters));
}

void DestroyHtmlDialog(std::unique_ptr<HtmlDialog> dialog) { dialog.reset(); }

int ShowModalHtmlDialog(HtmlDialog* dialog) {
  StandardWindowCustomizer customizer;
  switch (dialog->ShowModal(&customizer)) {
    case kAccepted:
      return kAccepted;
    case kStringResult:
      return kAcceptedWithOptIn;
    default:
      return kRejectedOrFailed;
  }
}

}  // namespace installer
