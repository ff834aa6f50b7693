#include "installer/setup/e2e/machine_snapshot_win.h"

#include <openssl/sha.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "absl/strings/str_format.h"
#include "installer/setup/e2e/saved_registry_text.h"
#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"

namespace installer::e2e {
namespace {

// The 64-bit view of HKLM\Software holds the 32-bit one under this key; it
// is taken once, through its own view.
constexpr std::string_view kWow64Subtree = "Software\\Wow6432Node";

// DumpRegistryTree's "key .\<path>" and "value .\<path> [<name>] <data>"
// lines, under `label`, in the snapshot's form.
void AddRegistryLines(std::string_view label, std::string_view prefix,
                      const std::string& dump, bool skip_wow64,
                      std::vector<std::string>* lines) {
  if (dump == "(missing)") return;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string_view line(dump.data() + start, end - start);
    start = end + 1;
    const bool is_key = line.substr(0, 4) == "key ";
    line.remove_prefix(is_key ? 4 : 6);  // "key " or "value "
    line.remove_prefix(1);               // the tree's own "."
    std::string path = std::string(prefix) + std::string(line);
    if (skip_wow64 && path.substr(0, kWow64Subtree.size()) == kWow64Subtree) {
      continue;
    }
    if (!is_key) {
      // "<path> [<name>] type=.. bytes=.." with the data after the name.
      const size_t data = path.find("] type=");
      if (data != std::string::npos) path.replace(data, 2, "] = ");
    }
    // HKCU is dumped from its root, so its paths begin with a backslash.
    std::string out(label);
    if (!path.empty() && path[0] != '\\') out += "\\";
    out += path;
    lines->push_back(std::move(out));
  }
}

void EnableBackupPrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return;
  }
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (::LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME,
                              &privileges.Privileges[0].Luid)) {
    ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  ::CloseHandle(token);
}

// The tree saved in one call, in Wine's text form, into the Windows
// directory's "Temp" (outside every tree the snapshot walks, and inside the
// machine whose snapshot it is). False when it cannot be saved or read, or
// is in another form (Windows saves a binary hive).
bool AddSavedKeyLines(HKEY root, const wchar_t* path, REGSAM view,
                      std::string_view label, std::string_view skip,
                      std::vector<std::string>* lines) {
  wchar_t windows[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring file =
      std::wstring(windows, length) + L"\\Temp\\kestrav-snapshot-" +
      std::to_wstring(::GetCurrentProcessId()) + L".saved";
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
    return false;
  }
  ::DeleteFileW(file.c_str());
  const LONG saved = ::RegSaveKeyW(key, file.c_str(), nullptr);
  ::RegCloseKey(key);
  if (saved != ERROR_SUCCESS) return false;
  std::string text;
  {
    std::ifstream in(file.c_str(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>());
  }
  ::DeleteFileW(file.c_str());
  return AppendSavedRegistryLines(text, label, skip, lines);
}

// A key tree's lines, saved in one call where the registry allows it, else
// walked key by key.
void AddKeyLines(HKEY root, const wchar_t* path, REGSAM view,
                 std::string_view label, bool skip_wow64,
                 std::vector<std::string>* lines) {
  const std::string label_text =
      std::string(label) + (*path ? "\\" + kit::WideToUTF8(path) : "");
  if (AddSavedKeyLines(root, path, view, label_text,
                       skip_wow64 ? "Wow6432Node" : "", lines)) {
    return;
  }
  AddRegistryLines(label, kit::WideToUTF8(path),
                   test_support::DumpRegistryTree(root, path, view), skip_wow64,
                   lines);
}

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  for (uint8_t byte : digest) absl::StrAppendFormat(&hex, "%02x", byte);
  return hex;
}

struct FileArea {
  const char* name;
  const wchar_t* variable;
};
// The 64-bit Program Files before the other, whose path it begins.
constexpr FileArea kFileAreas[] = {
    {"Profile", L"USERPROFILE"},
    {"ProgramFiles", L"ProgramFiles"},
    {"ProgramFilesX86", L"ProgramFiles(x86)"},
    {"ProgramData", L"ProgramData"},
    {"Public", L"PUBLIC"},
};

std::wstring AreaRoot(const FileArea& area) {
  wchar_t buffer[MAX_PATH];
  const DWORD length =
      ::GetEnvironmentVariableW(area.variable, buffer, std::size(buffer));
  if (length == 0 || length >= std::size(buffer)) return {};
  return std::wstring(buffer, length);
}

void AddFileLines(const FileArea& file_area, std::vector<std::string>* lines) {
  const std::string_view area = file_area.name;
  const std::wstring root_text = AreaRoot(file_area);
  if (root_text.empty()) return;
  const kit::PathName root(root_text);
  for (const auto& [relative, contents] : test_support::SnapshotTree(root)) {
    const kit::PathName path = root.Append(relative);
    const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
    const std::string name =
        std::string(area) + "\\" + kit::WideToUTF8(relative);
    if (contents == "<dir>") {
      lines->push_back(absl::StrFormat("dir %s = attr=%x", name, attributes));
      continue;
    }
    // The tree snapshot marks read-only files ahead of their bytes.
    const std::string bytes = attributes != INVALID_FILE_ATTRIBUTES &&
                                      (attributes & FILE_ATTRIBUTE_READONLY)
                                  ? contents.substr(2)
                                  : contents;
    lines->push_back(absl::StrFormat("file %s = size=%u attr=%x sha256=%s",
                                     name, bytes.size(), attributes,
                                     Sha256Hex(bytes)));
  }
}

void AddServiceLines(std::vector<std::string>* lines) {
  const SC_HANDLE manager = ::OpenSCManagerW(
      nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_CONNECT);
  if (!manager) {
    lines->push_back("service (the service table cannot be read)");
    return;
  }
  DWORD needed = 0, count = 0, resume = 0;
  ::EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32,
                          SERVICE_STATE_ALL, nullptr, 0, &needed, &count,
                          &resume, nullptr);
  std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
  resume = 0;
  if (::EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32,
                              SERVICE_STATE_ALL, buffer.get(), needed, &needed,
                              &count, &resume, nullptr)) {
    const auto* services =
        reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.get());
    for (DWORD i = 0; i < count; ++i) {
      const std::string name = kit::WideToUTF8(services[i].lpServiceName);
      const SC_HANDLE service = ::OpenServiceW(
          manager, services[i].lpServiceName, SERVICE_QUERY_CONFIG);
      DWORD config_size = 0;
      std::string data = "(no configuration)";
      if (service) {
        ::QueryServiceConfigW(service, nullptr, 0, &config_size);
        std::unique_ptr<BYTE[]> config_bytes(new BYTE[config_size]);
        auto* config =
            reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config_bytes.get());
        if (::QueryServiceConfigW(service, config, config_size, &config_size)) {
          data = absl::StrFormat("image=%s start=%u",
                                 kit::WideToUTF8(config->lpBinaryPathName
                                                     ? config->lpBinaryPathName
                                                     : L""),
                                 config->dwStartType);
        }
        ::CloseServiceHandle(service);
      }
      lines->push_back("service " + name + " = " + data);
    }
  } else {
    lines->push_back("service (the service table cannot be listed)");
  }
  ::CloseServiceHandle(manager);
}

void AddPendingLines(std::vector<std::string>* lines) {
  std::vector<PendingMove> moves;
  const HRESULT read = ReadPendingMoves(&moves);
  // No value at all is a machine with nothing pending.
  if (FAILED(read) && read != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
    lines->push_back("pending (the operations cannot be read)");
    return;
  }
  for (const PendingMove& move : moves) {
    lines->push_back("pending " + kit::WideToUTF8(move.source) + " -> " +
                     kit::WideToUTF8(move.destination));
  }
}

}  // namespace

std::vector<std::string> TakeMachineSnapshot() {
  std::vector<std::string> lines;
  EnableBackupPrivilege();
  AddKeyLines(HKEY_CURRENT_USER, L"", 0, "HKCU", /*skip_wow64=*/false, &lines);
  AddKeyLines(HKEY_LOCAL_MACHINE, L"Software", KEY_WOW64_64KEY, "HKLM64",
              /*skip_wow64=*/true, &lines);
  AddKeyLines(HKEY_LOCAL_MACHINE, L"Software", KEY_WOW64_32KEY, "HKLM32",
              /*skip_wow64=*/false, &lines);
  // The event log's sources: the one place under SYSTEM an install writes
  // outside the service table.
  AddKeyLines(HKEY_LOCAL_MACHINE,
              L"SYSTEM\\CurrentControlSet\\Services\\EventLog", KEY_WOW64_64KEY,
              "HKLM64", /*skip_wow64=*/false, &lines);
  AddServiceLines(&lines);
  AddPendingLines(&lines);
  for (const FileArea& area : kFileAreas) AddFileLines(area, &lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string SnapshotNameOf(const std::wstring& path) {
  for (const FileArea& area : kFileAreas) {
    const std::wstring root = AreaRoot(area);
    if (root.empty() || path.size() <= root.size() ||
        ::CompareStringOrdinal(path.c_str(), static_cast<int>(root.size()),
                               root.c_str(), static_cast<int>(root.size()),
                               TRUE) != CSTR_EQUAL ||
        path[root.size()] != L'\\') {
      continue;
    }
    return std::string(area.name) + kit::WideToUTF8(path.substr(root.size()));
  }
  return {};
}

}  // namespace installer::e2e
