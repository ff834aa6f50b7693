// Test support: the stand-in for `setup` and the previous `setup`
// (fake_setup_win.h says what it does and how it is told).

#include <windows.h>

#include <string>

#include "installer/launchling/testing/fake_setup_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

namespace {

using launchling::test_support::kFakePreviousSetupExitCodeVariable;
using launchling::test_support::kFakePreviousSetupRecord;
using launchling::test_support::kFakeSetupExitCodeVariable;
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
  const std::wstring records = Variable(kFakeSetupRecordsVariable);
  if (records.empty()) return 1;
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  const bool previous = command_line.HasSwitch("update-setup-exe");
  std::string text =
      "command_line=" + kit::WideToUTF8(::GetCommandLineW()) + "\n";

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
