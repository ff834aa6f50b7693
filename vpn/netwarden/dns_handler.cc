#include "vpn/netwarden/dns_handler.h"

namespace vpn {
namespace {

class StubDnsHandler : public DnsHandler {
 public:
  explicit StubDnsHandler(ExitSignal& owner) : owner_(owner) {}

  void StartVPNConnectionChangeMonitoring() override { owner_.SignalExit(); }

 private:
  ExitSignal& owner_;
};

}  // namespace

std::unique_ptr<DnsHandler> CreateStubDnsHandler(ExitSignal& owner) {
  return std::make_unique<StubDnsHandler>(owner);
}

}  // namespace vpn
