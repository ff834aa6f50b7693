#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_CONFIG_COPY_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_CONFIG_COPY_WIN_H_

// The tunnel process's private copy of its configuration, which holds the
// private key: made in a fresh directory under "tunnel" beside the given
// file, and removed with that directory when the process is done with it.

#include <memory>

#include "kit/path_name.h"

namespace vpn {

class TunnelConfigCopy {
 public:
  // Clears what an earlier run left in "tunnel" beside `given_path` and
  // makes a fresh directory in it, both with the locked-down descriptor of
  // the configuration tree; null, after the log line
  // "RunWireguardTunnelService: Failed to create temp dir", when that cannot be
  // done. The copy is a file named by a random 64-bit number with
  // ".orvane.conf", created with the configuration file's descriptor; when it
  // cannot be made so, whatever was written goes and path() is `given_path`,
  // which its writer protected.
  static std::unique_ptr<TunnelConfigCopy> Make(
      const kit::PathName& given_path);

  TunnelConfigCopy(const TunnelConfigCopy&) = delete;
  TunnelConfigCopy& operator=(const TunnelConfigCopy&) = delete;
  // Removes the directory with the copy.
  ~TunnelConfigCopy();

  // The configuration the tunnel runs with.
  const kit::PathName& path() const { return path_; }

 private:
  TunnelConfigCopy(kit::PathName dir, kit::PathName path)
      : dir_(std::move(dir)), path_(std::move(path)) {}

  const kit::PathName dir_;
  const kit::PathName path_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_CONFIG_COPY_WIN_H_
