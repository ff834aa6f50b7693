#include "installer/util/strings/testing/fake_html_dialog_library_win.h"

// oleauto.h needs the types of windows.h.
#include <oleauto.h>

namespace installer::test_support {
namespace {

std::wstring DisplayName(IMoniker* moniker) {
  IBindCtx* context = nullptr;
  if (FAILED(::CreateBindCtx(0, &context))) return L"";
  wchar_t* name = nullptr;
  std::wstring text;
  if (SUCCEEDED(moniker->GetDisplayName(context, nullptr, &name)) && name)
    text = name;
  ::CoTaskMemFree(name);
  context->Release();
  return text;
}

}  // namespace

void FakeHtmlDialogLibrary::ReturnString(std::wstring text, HRESULT shown) {
  output_type_ = VT_BSTR;
  output_text_ = std::move(text);
  shown_result_ = shown;
}

void FakeHtmlDialogLibrary::ReturnNumber(int32_t number, HRESULT shown) {
  output_type_ = VT_I4;
  output_number_ = number;
  shown_result_ = shown;
}

void FakeHtmlDialogLibrary::ReturnType(VARTYPE type, HRESULT shown) {
  output_type_ = type;
  shown_result_ = shown;
}

bool FakeHtmlDialogLibrary::Load() {
  ++load_calls_;
  loaded_ = loaded_ || loads_;
  return loaded_;
}

bool FakeHtmlDialogLibrary::HasShowHTMLDialog() { return loaded_ && exports_; }

HRESULT FakeHtmlDialogLibrary::ShowHTMLDialog(HWND parent, IMoniker* moniker,
                                              VARIANT* input, wchar_t* options,
                                              VARIANT* output) {
  ++show_calls_;
  if (!HasShowHTMLDialog()) return E_NOTIMPL;
  shown_url_ = moniker ? DisplayName(moniker) : L"";
  shown_input_type_ = input->vt;
  shown_input_ =
      input->vt == VT_BSTR && input->bstrVal
          ? std::wstring(input->bstrVal, ::SysStringLen(input->bstrVal))
          : L"";
  if (during_show_) during_show_();
  ::VariantInit(output);
  output->vt = output_type_;
  if (output_type_ == VT_BSTR) {
    output->bstrVal = ::SysAllocStringLen(
        output_text_.data(), static_cast<UINT>(output_text_.size()));
  } else if (output_type_ == VT_I4) {
    output->lVal = output_number_;
  } else if (output_type_ == VT_BOOL) {
    output->boolVal = VARIANT_TRUE;
  }
  return shown_result_;
}

}  // namespace installer::test_support
