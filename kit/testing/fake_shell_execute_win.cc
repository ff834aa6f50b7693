#include "kit/testing/fake_shell_execute_win.h"

namespace kit::test_support {
namespace {

std::wstring TextOf(const wchar_t* text) { return text ? text : L""; }

}  // namespace

BOOL FakeShellExecute::ShellExecuteEx(SHELLEXECUTEINFOW* info) {
  calls_.push_back({TextOf(info->lpVerb), TextOf(info->lpFile),
                    TextOf(info->lpParameters), info->fMask, info->nShow,
                    info->hwnd != nullptr});
  if (!declining_) return GetRealShellExecute().ShellExecuteEx(info);
  info->hProcess = nullptr;
  ::SetLastError(error_);
  return FALSE;
}

}  // namespace kit::test_support
