#include "vpn/common/user_session_commands_win.h"

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/win/owned_handle.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/session_launch_api_win.h"

namespace vpn {
namespace {

constexpr wchar_t kTunnelkeepExe[] = L"tunnelkeep.exe";
// The installer puts tunnelkeep in a directory of its own, of this name on
// every channel.
constexpr wchar_t kTunnelkeepDir[] = L"OrvaneVpnWireguardService";
// Each signed-in user runs one shell; its token is the user's.
constexpr wchar_t kShellExe[] = L"EXPLORER.EXE";

}  // namespace

kit::PathName GetTunnelkeepPathInVersionDir(const kit::PathName& version_dir) {
  return version_dir.Append(kTunnelkeepDir).Append(kTunnelkeepExe);
}

std::optional<kit::PathName> GetTunnelkeepPath(WireGuardCommandSender sender) {
  kit::PathName program_dir;
  if (!kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir)) {
    return std::nullopt;
  }
  switch (sender) {
    case WireGuardCommandSender::kTunnelkeep:
      return program_dir.Append(kTunnelkeepExe);
    case WireGuardCommandSender::kNetwarden:
      return GetTunnelkeepPathInVersionDir(program_dir);
    case WireGuardCommandSender::kSetup:
      return GetTunnelkeepPathInVersionDir(program_dir.DirName());
  }
  return std::nullopt;
}

void RunWireGuardCommandForUsers(std::string_view command,
                                 WireGuardCommandSender sender) {
  VLOG(1) << "RunWireGuardCommandForUsers";
  const std::optional<kit::PathName> program = GetTunnelkeepPath(sender);
  if (!program) {
    VLOG(1) << "No program directory to find tunnelkeep.exe from";
    return;
  }
  kit::CommandLineArgs command_line(program->value());
  command_line.AppendSwitch(command);

  SessionLaunchApi& api = GetSessionLaunchApi();
  for (const ProcessEntry& entry : api.ListProcesses()) {
    if (!kit::EqualsCaseInsensitiveASCII(entry.exe_file, kShellExe)) continue;
    kit::OwnedHandle process = api.OpenProcess(entry.id);
    if (!process) continue;
    kit::OwnedHandle token = api.OpenProcessToken(process.get());
    if (!token) continue;
    // Not waited for: each user's notification runs on its own.
    if (!api.LaunchProcessAsUser(command_line, token.get())) {
      VLOG(1) << "Interactive process launch failed";
    }
  }
}

}  // namespace vpn
