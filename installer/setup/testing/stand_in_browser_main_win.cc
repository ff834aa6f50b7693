// A stand-in for the browser that setup starts, built beside setup's tests.
// Each start appends one record of how it was started to a file: its command
// line, its token's state, the version written into its own file, whether
// the starter's environment reached it and, when asked, whether a path
// existed when it started. Then, as its settings say, it stays
// running until told to stop and exits with a chosen code; started with
// "uninstall" it answers the confirmation with a chosen code.
//
// Settings: "name=value" lines in "stand_in_settings.txt" beside the program,
// all optional: "exit_code" (default 0), "uninstall_exit_code" (default 0,
// which lets the uninstall proceed), "stop_event" (the name of an event to
// wait for before exiting), "record_file" (default "stand_in_runs.txt"
// beside the program), "probe_path" (a path whose existence each start
// records as "probe_path_exists", "1" or "0").

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

#include "installer/setup/testing/stand_in_browser_version.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/win/user_rights.h"

namespace {

// Payload builders write the version over the text after the marker.
volatile const char kVersion[installer::test_support::kStandInVersionSize] =
    KESTRAV_STAND_IN_VERSION_MARKER "0.0.0.0";

// A test whose wait went wrong must not leave the program behind for good.
constexpr DWORD kLongestStay = 10 * 60 * 1000;

std::string ReadVersion() {
  std::string version;
  for (size_t i = sizeof(KESTRAV_STAND_IN_VERSION_MARKER) - 1;
       i < sizeof(kVersion) && kVersion[i] != '\0'; ++i) {
    version += kVersion[i];
  }
  return version;
}

std::wstring OwnDirectory() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, length);
  return directory.substr(0, directory.find_last_of(L'\\') + 1);
}

std::string ReadFileText(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) {
    text.append(buffer, read);
  }
  ::CloseHandle(file);
  return text;
}

std::map<std::string, std::string> ReadSettings(const std::wstring& path) {
  std::map<std::string, std::string> settings;
  const std::string text = ReadFileText(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
      settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    start = end + 1;
  }
  return settings;
}

const char* IntegrityName(kit::IntegrityLevel level) {
  switch (level) {
    case kit::IntegrityLevel::kUntrusted:
      return "untrusted";
    case kit::IntegrityLevel::kLow:
      return "low";
    case kit::IntegrityLevel::kMedium:
      return "medium";
    case kit::IntegrityLevel::kHigh:
      return "high";
    case kit::IntegrityLevel::kSystem:
      return "system";
    case kit::IntegrityLevel::kUnknown:
      break;
  }
  return "unknown";
}

// One write of the whole record, appended, so that records of programs
// running at once never interleave.
bool AppendRecord(const std::wstring& path, const std::string& record) {
  HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote =
      ::WriteFile(file, record.data(), static_cast<DWORD>(record.size()),
                  &written, nullptr) &&
      written == record.size();
  ::CloseHandle(file);
  return wrote;
}

int ExitCodeSetting(const std::map<std::string, std::string>& settings,
                    const char* name) {
  const auto it = settings.find(name);
  return it == settings.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace

int wmain() {
  const std::wstring directory = OwnDirectory();
  const std::map<std::string, std::string> settings =
      ReadSettings(directory + L"stand_in_settings.txt");

  kit::UserRights& rights = kit::GetUserRights();
  std::wstring sid;
  rights.GetUserSid(&sid);
  std::string record = "command_line=" + kit::WideToUTF8(::GetCommandLineW());
  record += "\nelevated=" + std::to_string(rights.IsElevated() ? 1 : 0);
  record +=
      "\nintegrity=" + std::string(IntegrityName(rights.GetIntegrityLevel()));
  record += "\nuser_sid=" + kit::WideToUTF8(sid);
  record += "\nversion=" + ReadVersion();
  record += "\nstarters_environment=";
  record +=
      ::GetEnvironmentVariableW(
          installer::test_support::kStandInStartersVariable, nullptr, 0) != 0
          ? "1"
          : "0";
  const auto probe_path = settings.find("probe_path");
  if (probe_path != settings.end()) {
    const bool exists =
        ::GetFileAttributesW(kit::UTF8ToWide(probe_path->second).c_str()) !=
        INVALID_FILE_ATTRIBUTES;
    record += "\nprobe_path_exists=";
    record += exists ? "1" : "0";
  }
  record += "\n\n";
  const auto record_file = settings.find("record_file");
  if (!AppendRecord(record_file == settings.end()
                        ? directory + L"stand_in_runs.txt"
                        : kit::UTF8ToWide(record_file->second),
                    record)) {
    return 100;
  }

  const auto stop_event = settings.find("stop_event");
  if (stop_event != settings.end()) {
    HANDLE event = ::CreateEventW(nullptr, /*bManualReset=*/TRUE, FALSE,
                                  kit::UTF8ToWide(stop_event->second).c_str());
    if (event == nullptr) return 101;
    ::WaitForSingleObject(event, kLongestStay);
    ::CloseHandle(event);
  }
  const bool uninstall =
      kit::CommandLineArgs::ForCurrentProcess().HasSwitch("uninstall");
  return ExitCodeSetting(settings,
                         uninstall ? "uninstall_exit_code" : "exit_code");
}
