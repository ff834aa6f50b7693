// The netwarden program: the DNS helper service, or with "console" the same
// guard in the foreground.

#include <memory>
#include <string>
#include <vector>

#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/netwarden/netwarden_process_win.h"
#include "vpn/netwarden/vpn_dns_handler_win.h"

int wmain(int argc, wchar_t** argv) {
  const std::unique_ptr<vpn::FilteringPlatform> filtering_platform =
      vpn::CreateSystemFilteringPlatform();
  const std::unique_ptr<vpn::IpHelper> ip_helper = vpn::CreateSystemIpHelper();
  vpn::NetwardenBindings bindings;
  bindings.dns_handler =
      [&filtering_platform,
       &ip_helper](vpn::ExitSignal& owner) -> std::unique_ptr<vpn::DnsHandler> {
    return std::make_unique<vpn::VpnDnsHandler>(owner, *filtering_platform,
                                                *ip_helper);
  };
  return vpn::RunNetwardenProcess(std::vector<std::wstring>(argv, argv + argc),
                                  bindings);
}
