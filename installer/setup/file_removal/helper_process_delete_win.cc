#include "installer/setup/file_removal/helper_process_delete_win.h"

#include <string>

#include "kit/logging.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

constexpr wchar_t kHelperProgram[] = L"\\rundll32.exe";

// The system directory itself, not "%SystemRoot%": an elevated setup inherits
// its caller's environment, and a variable must not choose the program it
// runs.
bool GetHelperPath(std::wstring* path) {
  wchar_t system_dir[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system_dir, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  *path = std::wstring(system_dir, length) + kHelperProgram;
  return path->size() < MAX_PATH;
}

}  // namespace

bool DeleteFileByHelperProcess(const kit::PathName& file, DWORD delay_ms) {
  std::wstring helper;
  if (!GetHelperPath(&helper)) return false;
  std::wstring command_line = L"\"" + helper + L"\"";

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(helper.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &info)) {
    return false;
  }
  const kit::OwnedHandle process(info.hProcess);
  const kit::OwnedHandle thread(info.hThread);

  const std::wstring& path = file.value();
  const SIZE_T size = (path.size() + 1) * sizeof(wchar_t);
  void* remote_path = ::VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT,
                                       PAGE_READWRITE);
  if (remote_path == nullptr) {
    PLOG(ERROR) << "VirtualAllocEx";
    ::TerminateProcess(process.get(), 0xFFFFFFFF);
    return true;
  }
  ::WriteProcessMemory(process.get(), remote_path, path.c_str(), size, nullptr);

  // kernel32 sits at the same address in every process until the system
  // restarts, so the
  // helper runs these very functions.
  const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  const auto apc = [kernel32](const char* name) {
    return reinterpret_cast<PAPCFUNC>(
        reinterpret_cast<void*>(::GetProcAddress(kernel32, name)));
  };
  ::QueueUserAPC(apc("Sleep"), thread.get(), delay_ms);
  ::QueueUserAPC(apc("DeleteFileW"), thread.get(),
                 reinterpret_cast<ULONG_PTR>(remote_path));
  ::QueueUserAPC(apc("ExitProcess"), thread.get(), 0);
  ::ResumeThread(thread.get());
  return true;
}

}  // namespace installer
