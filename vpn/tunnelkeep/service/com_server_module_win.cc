#include "vpn/tunnelkeep/service/com_server_module_win.h"

#include <utility>

namespace vpn {

ComServerModule::ComServerModule(kit::ComServer& server,
                                 std::function<void()> on_last_release)
    : server_(server), on_last_release_(std::move(on_last_release)) {}

void ComServerModule::AddReference() { server_.AddRefServerProcess(); }

void ComServerModule::ReleaseReference() {
  if (server_.ReleaseServerProcess() == 0) on_last_release_();
}

}  // namespace vpn
