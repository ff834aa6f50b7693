#ifndef VPN_NETWARDEN_DNS_HANDLER_H_
#define VPN_NETWARDEN_DNS_HANDLER_H_

// What netwarden's run loop hosts: the DNS handler, which follows the IKEv2
// entry and keeps the DNS filters in step with it, and the owner it asks to
// end the program. The program plugs in the real one (vpn_dns_handler_win.h);
// the stub is ServiceMain's until it does.

#include <functional>
#include <memory>

namespace vpn {

// Ends the program's run loop; callable from any thread, and only the first
// call counts.
class ExitSignal {
 public:
  virtual ~ExitSignal() = default;
  virtual void SignalExit() = 0;
};

class DnsHandler {
 public:
  virtual ~DnsHandler() = default;
  // Called once on the run loop's thread, with the loop's executor in place:
  // from here on the handler's tasks run there.
  virtual void StartVPNConnectionChangeMonitoring() = 0;
};

// Makes the handler of one run; `owner` outlives it.
using DnsHandlerFactory =
    std::function<std::unique_ptr<DnsHandler>(ExitSignal& owner)>;

// A handler with no connection to guard: it asks its owner to end at once.
std::unique_ptr<DnsHandler> CreateStubDnsHandler(ExitSignal& owner);

}  // namespace vpn

#endif  // VPN_NETWARDEN_DNS_HANDLER_H_
