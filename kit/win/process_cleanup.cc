#include "kit/win/process_cleanup.h"

#include <algorithm>
#include <vector>

#include "kit/logging.h"
#include "kit/win/file_name_compare.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

// How often the wait looks again whether the processes have gone.
constexpr DWORD kPollMs = 100;
// A terminated process is gone at once; a minute leaves room for a loaded
// machine before its files are taken as free.
constexpr DWORD kTerminationWaitMs = 60 * 1000;

std::vector<PROCESSENTRY32W> FindProcesses(std::wstring_view executable_name,
                                           const ProcessFilter* filter) {
  std::vector<PROCESSENTRY32W> found;
  const OwnedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.is_valid()) {
    PLOG(ERROR) << "CreateToolhelp32Snapshot failed";
    return found;
  }
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (FileNamesEqualIgnoringCase(entry.szExeFile, executable_name) &&
        (filter == nullptr || filter->Accepts(entry))) {
      found.push_back(entry);
    }
  }
  return found;
}

bool WaitForProcessesToExit(std::wstring_view executable_name, DWORD wait_ms,
                            const ProcessFilter* filter) {
  const ULONGLONG deadline = ::GetTickCount64() + wait_ms;
  while (!FindProcesses(executable_name, filter).empty()) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, deadline - now)));
  }
  return true;
}

void Terminate(const PROCESSENTRY32W& entry, UINT exit_code) {
  const OwnedHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE,
                                          FALSE, entry.th32ProcessID));
  if (!process.is_valid()) {
    PLOG(WARNING) << "Cannot open process " << entry.th32ProcessID
                  << " to end it";
    return;
  }
  if (!::TerminateProcess(process.get(), exit_code)) {
    PLOG(WARNING) << "Cannot end process " << entry.th32ProcessID;
    return;
  }
  if (::WaitForSingleObject(process.get(), kTerminationWaitMs) !=
      WAIT_OBJECT_0) {
    LOG(WARNING) << "Process " << entry.th32ProcessID
                 << " has not gone after it was ended";
  }
}

}  // namespace

bool CleanupProcesses(std::wstring_view executable_name, DWORD wait_ms,
                      UINT exit_code, const ProcessFilter* filter) {
  if (WaitForProcessesToExit(executable_name, wait_ms, filter)) return true;
  for (const PROCESSENTRY32W& entry : FindProcesses(executable_name, filter))
    Terminate(entry, exit_code);
  return false;
}

}  // namespace kit
