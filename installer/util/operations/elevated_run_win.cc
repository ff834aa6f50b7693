#include "installer/util/operations/elevated_run_win.h"

#include <string>

#include "kit/win/owned_handle.h"
#include "kit/win/shell_execute.h"

namespace installer {
namespace {

// A window the elevation prompt belongs to: without a foreground owner the
// prompt may open behind other windows and wait there unseen.
class PromptOwnerWindow {
 public:
  PromptOwnerWindow()
      : window_(::CreateWindowExW(
            WS_EX_TOOLWINDOW, L"STATIC", nullptr, WS_POPUP | WS_VISIBLE, 0, 0,
            0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr)) {
    if (!window_) return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (::GetMonitorInfoW(
            ::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& area = monitor.rcMonitor;
      ::MoveWindow(window_, area.left + (area.right - area.left) / 2,
                   area.top + (area.bottom - area.top) / 2, 0, 0, FALSE);
    }
    ::SetForegroundWindow(window_);
  }
  PromptOwnerWindow(const PromptOwnerWindow&) = delete;
  PromptOwnerWindow& operator=(const PromptOwnerWindow&) = delete;
  ~PromptOwnerWindow() {
    if (window_) ::DestroyWindow(window_);
  }

  HWND get() const { return window_; }

 private:
  const HWND window_;
};

// `text` without white space at either end.
std::wstring Trimmed(const std::wstring& text) {
  const wchar_t* kBlanks = L" \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

bool ExecuteExeAsAdmin(const kit::CommandLineArgs& command_line,
                       DWORD* exit_code) {
  const std::wstring program = command_line.program();
  // The text after the program, quoted as the command line itself quotes it.
  const std::wstring parameters = Trimmed(command_line.ArgumentsToString());
  const PromptOwnerWindow owner;

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner.get();
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOW;
  // A declined prompt and a failed start are the caller's to report.
  if (!kit::GetShellExecute().ShellExecuteEx(&info)) return false;
  const kit::OwnedHandle process(info.hProcess);
  DWORD code = 0;
  if (!process.is_valid() ||
      ::WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.get(), &code)) {
    return false;
  }
  if (exit_code) *exit_code = code;
  return true;
}

}  // namespace installer
