#include "vpn/tunnelkeep/service/tunnel_service_win.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "kit/command_line_args.h"
#include "kit/encoding/base64.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/windows_service_utils_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"

namespace vpn {
namespace {

constexpr wchar_t kConfigTreeName[] = L"OrvaneVpn";
constexpr wchar_t kConfigStem[] = L"wireguard";
constexpr wchar_t kTunnelkeepExe[] = L"tunnelkeep.exe";
constexpr char kConnectSwitch[] = "connect";
// The tunnel needs the network stack's store and the TCP/IP driver.
constexpr wchar_t kDependencies[] = L"Nsi\0TcpIp\0";

// The last error as the HRESULT the log lines print.
uint32_t LastHResult() { return static_cast<uint32_t>(HResultFromLastError()); }

// Removes a directory this launch wrote unless the launch keeps it, leaving
// the thread's last error as it was, so that the failure that led here is
// the one reported.
class NewConfigDirectory {
 public:
  NewConfigDirectory() = default;
  NewConfigDirectory(const NewConfigDirectory&) = delete;
  NewConfigDirectory& operator=(const NewConfigDirectory&) = delete;
  ~NewConfigDirectory() {
    if (dir_.empty()) return;
    const DWORD last_error = ::GetLastError();
    if (!kit::RemoveTree(dir_)) {
      VLOG(1) << "Failed to delete config directory " << dir_.value();
    }
    ::SetLastError(last_error);
  }

  void Set(const kit::PathName& dir) { dir_ = dir; }
  void Keep() { dir_ = kit::PathName(); }

 private:
  kit::PathName dir_;
};

// The configuration tree of this process: "OrvaneVpn" in its temporary
// directory.
std::optional<kit::PathName> GetConfigTree() {
  kit::PathName temp_dir;
  if (!kit::GetPathLookup().Get(kit::PATH_TEMP_DIR, &temp_dir)) {
    VLOG(1) << "Unable to get temporary directory";
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return temp_dir.Append(kConfigTreeName);
}

// Decodes the transfer form and writes the text to a new file in a new
// directory of the configuration tree, which `new_dir` then owns.
std::optional<kit::PathName> WriteNewConfig(std::wstring_view config,
                                            NewConfigDirectory* new_dir) {
  std::string encoded;
  std::optional<std::string> text;
  if (kit::WideToUTF8Strict(config, &encoded)) {
    text = kit::Base64DecodeStrict(encoded);
  }
  if (!text || text->empty()) {
    VLOG(1) << "Unable to decode wireguard config";
    ::SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  const std::optional<kit::PathName> tree = GetConfigTree();
  if (!tree || !PrepareConfigDirectory(*tree)) return std::nullopt;
  kit::PathName dir;
  if (!kit::CreateTemporaryDirInDir(*tree, L"", &dir, kConfigDirectorySddl)) {
    VLOG(1) << "Failed to create config directory in " << tree->value();
    return std::nullopt;
  }
  new_dir->Set(dir);
  const kit::PathName path = dir.Append(AppendConfigExtension(kConfigStem));
  if (!WriteConfigFile(path, *text)) {
    VLOG(1) << "Failed to write config to file: " << path.value();
    return std::nullopt;
  }
  if (!SetConfigFilePermissions(path)) {
    VLOG(1) << "Failed to set permissions to file: " << path.value();
    return std::nullopt;
  }
  return path;
}

// Deletes the service a failed launch created, so that it does not connect
// at the next boot, keeping the error of the step that failed.
bool DeleteAfterFailure(kit::ServiceControlManager& scm, SC_HANDLE service) {
  const DWORD error = ::GetLastError();
  if (!scm.Delete(service)) {
    VLOG(1) << "DeleteService failed, error: "
            << kit::SystemErrorCodeToString(::GetLastError());
  }
  ::SetLastError(error);
  return false;
}

// Once `path` is stored in place of `previous`, the directory of the
// previous file (with its private key) goes, when it lies in the
// configuration tree and nowhere else.
void RemovePreviousConfig(const std::optional<kit::PathName>& previous,
                          const kit::PathName& path) {
  if (!previous) return;
  const std::optional<kit::PathName> tree = GetConfigTree();
  const kit::PathName dir = previous->DirName();
  if (!tree || !tree->IsParent(dir) || dir == path.DirName()) return;
  if (!kit::RemoveTree(dir)) {
    VLOG(1) << "Failed to delete config directory " << dir.value();
  }
}

}  // namespace

bool LaunchWireguardService(kit::ServiceControlManager& scm,
                            std::wstring_view config) {
  ScopedTunnelServiceLock lock;
  IncrementTunnelLaunchesCounter();
  if (!RemoveExistingWireguardService(lock, scm,
                                      WireGuardCommandSender::kTunnelkeep)) {
    VLOG(1) << "Failed to remove existing orvane wireguard service";
    return false;
  }
  return InstallWireguardTunnelService(lock, scm, config);
}

bool InstallWireguardTunnelService(const ScopedTunnelServiceLock& /*lock*/,
                                   kit::ServiceControlManager& scm,
                                   std::wstring_view config) {
  NewConfigDirectory new_dir;
  std::optional<kit::PathName> path;
  if (config.empty()) {
    path = GetLastUsedConfigPath();
    if (!path) ::SetLastError(ERROR_FILE_NOT_FOUND);
  } else {
    path = WriteNewConfig(config, &new_dir);
  }
  if (!path) {
    VLOG(1) << "Unable to get wireguard config";
    return false;
  }

  const std::wstring name = GetWireguardTunnelServiceName();
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_ALL_ACCESS));
  if (!manager.is_valid()) {
    VLOG(1) << "::OpenSCManager failed. service_name: " << name
            << ", error: " << std::hex << LastHResult();
    return false;
  }
  kit::PathName program_dir;
  if (!kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir)) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  kit::CommandLineArgs command(program_dir.Append(kTunnelkeepExe).value());
  command.AppendSwitch(kConnectSwitch, path->value());
  kit::ServiceHandle service(
      &scm, scm.Create(manager.get(), name.c_str(), name.c_str(),
                       SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                       SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                       command.ToString().c_str(), kDependencies));
  if (!service.is_valid()) {
    VLOG(1) << "::CreateService failed. service_name: " << name << ", error: 0x"
            << std::hex << ::GetLastError();
    return false;
  }
  if (!scm.SetServiceSidType(service.get(), SERVICE_SID_TYPE_UNRESTRICTED)) {
    VLOG(1) << "Failed to configure service 0x" << std::hex << LastHResult();
    return DeleteAfterFailure(scm, service.get());
  }
  if (!SetServiceFailActions(scm, service.get())) {
    VLOG(1) << "SetServiceFailActions failed: 0x" << std::hex << LastHResult();
    return DeleteAfterFailure(scm, service.get());
  }
  if (!scm.Start(service.get(), 0, nullptr)) {
    VLOG(1) << "Failed to start service 0x" << std::hex << LastHResult();
    return DeleteAfterFailure(scm, service.get());
  }

  new_dir.Keep();
  if (!config.empty()) {
    const std::optional<kit::PathName> previous = GetLastUsedConfigPath();
    if (SaveLastUsedConfigPath(*path)) {
      RemovePreviousConfig(previous, *path);
    } else {
      VLOG(1) << "Failed to save last used config path";
    }
  }
  return true;
}

}  // namespace vpn
