// Test support: the stand-in for `setup` and the previous `setup`
// (fake_setup_win.h says what it does and how it is told).

#include <windows.h>
// psapi.h and tlhelp32.h need the types of windows.h.
#include <psapi.h>
#include <tlhelp32.h>

#include <string>

#include "installer/launchling/testing/fake_setup_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

namespace {

using launchling::test_support::kFakePreviousSetupExitCodeVariable;
using launchling::test_support::kFakePreviousSetupRecord;
using launchling::test_support::kFakeSetupExitCodeVariable;
using launchling::test_support::kFakeSetupMeasureParentVariable;
using launchling::test_support::kFakeSetupRecord;
using launchling::test_support::kFakeSetupRecordsVariable;
using launchling::test_support::kFakeSetupTryRenamesVariable;

std::wstring Variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  return length > 0 && length < 1024 ? std::wstring(value, length) : L"";
}

std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

std::wstring DirectoryOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

// Renames `path` aside and back: 0 when both worked, else the error of the
// first rename.
DWORD TryRename(const std::wstring& path) {
  const std::wstring aside = path + L".moved";
  if (!::MoveFileExW(path.c_str(), aside.c_str(), 0)) return ::GetLastError();
  ::MoveFileExW(aside.c_str(), path.c_str(), 0);
  return 0;
}

// The process that started this one, from the system's process list.
DWORD ParentProcessId() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD parent = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId()) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  ::CloseHandle(snapshot);
  return parent;
}

// The parent's private bytes now and at their peak, as record lines.
std::string ParentMemory() {
  const HANDLE parent =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE,
                    ParentProcessId());
  if (!parent) return "";
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  std::string lines;
  if (::GetProcessMemoryInfo(parent, &counters, sizeof(counters))) {
    lines = "parent_private_bytes=" + std::to_string(counters.PagefileUsage) +
            "\nparent_peak_private_bytes=" +
            std::to_string(counters.PeakPagefileUsage) + "\n";
  }
  ::CloseHandle(parent);
  return lines;
}

bool WriteRecord(const std::wstring& path, const std::string& text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote =
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr) &&
      written == text.size();
  ::CloseHandle(file);
  return wrote;
}

}  // namespace

int wmain() {
  LARGE_INTEGER started_at;
  ::QueryPerformanceCounter(&started_at);
  const std::wstring records = Variable(kFakeSetupRecordsVariable);
  if (records.empty()) return 1;
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  const bool previous = command_line.HasSwitch("update-setup-exe");
  std::string text = "command_line=" + kit::WideToUTF8(::GetCommandLineW()) +
                     "\nstarted_at=" + std::to_string(started_at.QuadPart) +
                     "\n";
  if (!Variable(kFakeSetupMeasureParentVariable).empty()) {
    text += ParentMemory();
  }

  if (previous) {
    const std::wstring new_setup = command_line.GetSwitchValue("new-setup-exe");
    if (!new_setup.empty()) {
      ::CopyFileW(OwnPath().c_str(), new_setup.c_str(), FALSE);
    }
  } else if (!Variable(kFakeSetupTryRenamesVariable).empty()) {
    text += "rename_own_file=" +
            std::to_string(
                TryRename(command_line.GetSwitchValue("launch-ling-path"))) +
            "\n";
    text +=
        "rename_temp_dir=" + std::to_string(TryRename(DirectoryOf(OwnPath()))) +
        "\n";
  }

  if (!WriteRecord(records + L"\\" +
                       (previous ? kFakePreviousSetupRecord : kFakeSetupRecord),
                   text)) {
    return 2;
  }
  const std::wstring exit_code =
      Variable(previous ? kFakePreviousSetupExitCodeVariable
                        : kFakeSetupExitCodeVariable);
  return exit_code.empty() ? 0 : std::stoi(exit_code);
}
