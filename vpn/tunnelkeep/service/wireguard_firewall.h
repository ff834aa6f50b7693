#ifndef VPN_TUNNELKEEP_SERVICE_WIREGUARD_FIREWALL_H_
#define VPN_TUNNELKEEP_SERVICE_WIREGUARD_FIREWALL_H_

// The kill switch of a tunnel whose routes leave part of the network outside
// it: filtering-platform filters that block everything but this program,
// loopback, DHCP and local networks before the tunnel starts, and once the
// tunnel adapter exists let it through with DNS kept inside it. Everything
// lives in a dynamic session, so it goes with the firewall or the process.

#include <memory>
#include <vector>

#include "kit/win/srw_lock.h"
#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"

namespace vpn {

class WireguardFirewall {
 public:
  WireguardFirewall(const WireguardFirewall&) = delete;
  WireguardFirewall& operator=(const WireguardFirewall&) = delete;
  // Closes the engine, and with it every filter of the firewall.
  ~WireguardFirewall();

  // Lets traffic on the tunnel adapter through and blocks DNS (ports 53,
  // 137, 5353, 5355) anywhere else, ending the DNS Client's own permit, in
  // one transaction: on failure the filters stay as they were.
  bool PermitTunnelInterface(const NET_LUID& tunnel_luid);
  // Ends the DNS Client's permit on its own, for a tunnel that does not come
  // up in time. Filters already gone count as removed.
  bool RemoveConnectingDnsFilters();

 private:
  friend std::unique_ptr<WireguardFirewall> InstallWireguardFirewall(
      FilteringPlatform& platform, IpHelper& ip_helper);

  WireguardFirewall(FilteringPlatform& platform, HANDLE engine,
                    const FirewallKeys& keys,
                    std::vector<UINT64> connecting_dns_filter_ids);

  // Deletes the kept DNS Client filters, trying every one; needs lock_.
  bool DeleteConnectingDnsFilters();
  // The tunnel's permit and the DNS block; needs lock_.
  bool AddTunnelFilters(const NET_LUID& tunnel_luid);

  FilteringPlatform& platform_;
  // Held by whichever thread changes the filters: the adapter watch or the
  // tunnel's settle watchdog.
  kit::SrwLock lock_;
  const HANDLE engine_;
  const FirewallKeys keys_;
  // Emptied once the filters are gone.
  std::vector<UINT64> connecting_dns_filter_ids_;
};

// Opens a dynamic session and adds the firewall's provider, its sublayer and
// the start filters (this program's own file let through) in one
// transaction. Null on any failure, after a log line, with nothing left
// behind. `platform` and `ip_helper` must outlive the firewall.
std::unique_ptr<WireguardFirewall> InstallWireguardFirewall(
    FilteringPlatform& platform, IpHelper& ip_helper);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_WIREGUARD_FIREWALL_H_
