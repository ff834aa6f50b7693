// The end-to-end suite's view of the machine, for its scripts.
//   snapshot take <file>: writes the machine's snapshot, one line each.
//   snapshot compare <before> <after> [<table>]: prints every line that only
//     one of the two holds and no row of the table allows ("- " before,
//     "+ " after); exits 0 when there is none, 1 otherwise.
//   snapshot state <pristine> <after> <version>...: prints the machine state
//     the run left since the pristine snapshot, one difference a line, with
//     the user's profile, SID and registration suffix and the versions given
//     (as "<V1>", "<V2>"...) in their fixed form.
//   snapshot file-id <path>: prints the file's volume serial number and file
//     index, which stay as they are as long as the file is not replaced.
//   snapshot shortcut <file>: prints the target of the shortcut file.
//   snapshot names user|system: prints, one "name=value" a line, what the
//     scripts look for at that level: the updater's ClientState and Clients
//     keys, the uninstall and Active Setup keys, the default install
//     directory, the elevation service's name and setup's log.
// Exits 2 on bad arguments or a file that cannot be read or written.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "absl/strings/str_format.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/e2e/allowed_differences_win.h"
#include "installer/setup/e2e/golden_state.h"
#include "installer/setup/e2e/machine_snapshot_win.h"
#include "installer/setup/e2e/snapshot_compare.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/user_sid.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_service_identity.h"

namespace {

using installer::e2e::AllowedDifference;

bool WriteLines(const wchar_t* path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

std::optional<std::vector<std::string>> ReadLines(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Compare(const wchar_t* before_path, const wchar_t* after_path,
            const wchar_t* table_name) {
  const std::optional<std::vector<std::string>> before = ReadLines(before_path);
  const std::optional<std::vector<std::string>> after = ReadLines(after_path);
  std::optional<std::vector<AllowedDifference>> table =
      std::vector<AllowedDifference>();
  if (table_name) {
    table =
        installer::e2e::AllowedDifferencesNamed(kit::WideToUTF8(table_name));
  }
  if (!before || !after || !table) {
    std::fprintf(stderr, "cannot read the snapshots or the table\n");
    return 2;
  }
  const std::vector<std::string> unexplained =
      installer::e2e::UnexplainedDifferences(*before, *after, *table);
  for (const std::string& line : unexplained) std::printf("%s\n", line.c_str());
  return unexplained.empty() ? 0 : 1;
}

int PrintState(const wchar_t* pristine_path, const wchar_t* after_path,
               const std::vector<std::wstring>& versions) {
  const std::optional<std::vector<std::string>> pristine =
      ReadLines(pristine_path);
  const std::optional<std::vector<std::string>> after = ReadLines(after_path);
  wchar_t profile[MAX_PATH];
  const DWORD profile_length =
      ::GetEnvironmentVariableW(L"USERPROFILE", profile, std::size(profile));
  std::wstring sid;
  if (!pristine || !after || profile_length == 0 ||
      profile_length >= std::size(profile) ||
      !kit::GetCurrentUserSidString(&sid)) {
    std::fprintf(stderr, "cannot read the snapshots, the profile or the SID\n");
    return 2;
  }
  // The user's name is taken only as part of the profile's path, as it is
  // written in a value's name and, its backslashes doubled, in saved data;
  // alone it could be part of any word.
  installer::e2e::RunTexts texts;
  std::string profile_text = kit::WideToUTF8(profile);
  texts.placeholders.emplace_back(profile_text, "<profile>");
  for (size_t at = profile_text.find('\\'); at != std::string::npos;
       at = profile_text.find('\\', at + 2)) {
    profile_text.insert(at, 1, '\\');
  }
  texts.placeholders.emplace_back(profile_text, "<profile>");
  texts.placeholders.emplace_back(kit::WideToUTF8(sid), "<sid>");
  std::wstring suffix;
  if (installer::GetNewStyleUserSuffix(&suffix) && suffix.size() > 1) {
    texts.placeholders.emplace_back(kit::WideToUTF8(suffix.substr(1)),
                                    "<user suffix>");
  }
  for (size_t i = 0; i < versions.size(); ++i) {
    texts.placeholders.emplace_back(kit::WideToUTF8(versions[i]),
                                    "<V" + std::to_string(i + 1) + ">");
    // The uninstall entry's numbers are the version's last two components,
    // the same in every version the suite installs.
    const std::vector<uint32_t> parts =
        kit::VersionNumber(kit::WideToUTF8(versions[i])).components();
    if (parts.size() != 4 || !texts.version_data.empty()) continue;
    const char* names[] = {"VersionMajor", "VersionMinor"};
    const char* placeholders[] = {"dword:<third of the version>",
                                  "dword:<fourth of the version>"};
    for (int part = 0; part < 2; ++part) {
      texts.version_data.push_back(
          {names[part], absl::StrFormat("dword:%08x", parts[2 + part]),
           placeholders[part]});
    }
  }
  for (const std::string& line :
       installer::e2e::MachineState(*pristine, *after, texts)) {
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

int PrintFileId(const wchar_t* path) {
  const HANDLE file = ::CreateFileW(
      path, FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool ok = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  if (!ok) return 2;
  std::printf("%08lx-%08lx%08lx\n", info.dwVolumeSerialNumber,
              info.nFileIndexHigh, info.nFileIndexLow);
  return 0;
}

int PrintShortcutTarget(const wchar_t* path) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  kit::ShortcutLinkProperties properties;
  const bool read = kit::ResolveShortcutProperties(
      kit::PathName(path), kit::ShortcutLinkProperties::TARGET, &properties);
  if (read) {
    std::printf("%s\n", kit::WideToUTF8(properties.target.value()).c_str());
  }
  ::CoUninitialize();
  return read ? 0 : 2;
}

int PrintNames(const std::wstring& level) {
  if (level != L"user" && level != L"system") return 2;
  const bool system_level = level == L"system";
  install_modes::test_support::UseInstallDetails(0, L"", system_level);
  const std::pair<const char*, std::wstring> names[] = {
      {"client_state", installer::GetClientStateKeyPath()},
      {"clients", installer::GetClientsKeyPath()},
      {"uninstall", installer::GetUninstallRegistryPath()},
      {"active_setup", installer::GetActiveSetupPath()},
      {"target",
       installer::GetDefaultApplicationDirectory(system_level).value()},
      {"elevation_service", installer::GetElevationServiceName()},
      {"wireguard_service", vpn::GetWireguardServiceName()},
      {"helper_service", vpn::GetVpnHelperServiceName()},
      {"log",
       installer::GetInstallerLogPath(installer::InitialPreferences()).value()},
  };
  for (const auto& [name, value] : names) {
    std::printf("%s=%s\n", name, kit::WideToUTF8(value).c_str());
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"take") == 0) {
    return WriteLines(argv[2], installer::e2e::TakeMachineSnapshot()) ? 0 : 2;
  }
  if ((argc == 4 || argc == 5) && std::wcscmp(argv[1], L"compare") == 0) {
    return Compare(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  }
  if (argc >= 4 && std::wcscmp(argv[1], L"state") == 0) {
    return PrintState(argv[2], argv[3],
                      std::vector<std::wstring>(argv + 4, argv + argc));
  }
  if (argc == 3 && std::wcscmp(argv[1], L"file-id") == 0) {
    return PrintFileId(argv[2]);
  }
  if (argc == 3 && std::wcscmp(argv[1], L"shortcut") == 0) {
    return PrintShortcutTarget(argv[2]);
  }
  if (argc == 3 && std::wcscmp(argv[1], L"names") == 0) {
    return PrintNames(argv[2]);
  }
  std::fprintf(stderr,
               "usage: snapshot take <file> | compare <before> <after> "
               "[<table>] | state <pristine> <after> <version>... | file-id "
               "<path> | shortcut <file> | "
               "names user|system\n");
  return 2;
}
