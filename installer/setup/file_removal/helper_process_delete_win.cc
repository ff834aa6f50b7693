#include "installer/setup/file_removal/helper_process_delete_win.h"

#include <string>

#include "kit/logging.h"
#include "kit/win/owned_handle.h"
#include "kit/win/system_directory.h"

namespace installer {
namespace {

constexpr wchar_t kHelperProgram[] = L"\\rundll32.exe";

// The system directory itself, not "%SystemRoot%": an elevated setup inherits
// its caller's environment, and a variable must not choose the program it
// runs.
bool GetHelperPath(const kit::PathName& system_dir, std::wstring* path) {
  if (system_dir.empty()) return false;
  *path = system_dir.value() + kHelperProgram;
  return path->size() < MAX_PATH;
}

}  // namespace

bool DeleteFileByHelperProcess(const kit::PathName& file, DWORD delay_ms) {
  const kit::PathName system_dir = kit::SystemDirectory();
  std::wstring helper;
  if (!GetHelperPath(system_dir, &helper)) return false;
  std::wstring command_line = L"\"" + helper + L"\"";

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // The helper outlives this setup, whose current directory may lie in the
  // folder being removed; started there, it would hold that folder.
  if (!::CreateProcessW(helper.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, CREATE_SUSPENDED, nullptr,
                        system_dir.value().c_str(), &startup, &info)) {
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
