#include "vpn/tunnelkeep/service/tunnel_config_copy_win.h"

#include <optional>
#include <string>
#include <utility>

#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/random_guid.h"
#include "vpn/tunnelkeep/service/config_file_win.h"

namespace vpn {
namespace {

// The copy with the configuration file's descriptor from its creation on,
// so that the key is never readable as its folder would allow; none, with
// nothing left, when it cannot be made so.
std::optional<kit::PathName> CopyConfig(const kit::PathName& given_path,
                                        const kit::PathName& dir) {
  const std::optional<std::string> text = ReadConfigFile(given_path);
  if (!text) return std::nullopt;
  const kit::PathName copy = dir.Append(
      AppendConfigExtension(std::to_wstring(kit::GenerateRandomUint64())));
  if (WriteConfigFile(copy, *text)) return copy;
  kit::RemoveFile(copy);
  return std::nullopt;
}

}  // namespace

// static
std::unique_ptr<TunnelConfigCopy> TunnelConfigCopy::Make(
    const kit::PathName& given_path) {
  const kit::PathName tunnel_dir = given_path.DirName().Append(L"tunnel");
  if (kit::PathExists(tunnel_dir) && !kit::RemoveTree(tunnel_dir))
    VLOG(1) << "Unable to remove old tunnel direcrory";
  kit::PathName dir;
  if (!PrepareConfigDirectory(tunnel_dir) ||
      !kit::CreateTemporaryDirInDir(tunnel_dir, L"", &dir,
                                    kConfigDirectorySddl)) {
    VLOG(1) << "RunWireguardTunnelService"
            << ": Failed to create temp dir";
    return nullptr;
  }
  std::optional<kit::PathName> copy = CopyConfig(given_path, dir);
  return std::unique_ptr<TunnelConfigCopy>(new TunnelConfigCopy(
      std::move(dir), copy ? std::move(*copy) : given_path));
}

TunnelConfigCopy::~TunnelConfigCopy() { kit::RemoveTree(dir_); }

}  // namespace vpn
