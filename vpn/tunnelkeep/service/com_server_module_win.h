#ifndef VPN_TUNNELKEEP_SERVICE_COM_SERVER_MODULE_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_COM_SERVER_MODULE_WIN_H_

// What keeps tunnelkeep's COM server alive: every manager object and every
// server lock holds a COM server process reference, and when the last one
// goes the service is told to end.

#include <functional>

#include "kit/com/com_server_win.h"

namespace vpn {

class ComServerModule {
 public:
  // `on_last_release` runs on the thread that drops the count to 0.
  ComServerModule(kit::ComServer& server,
                  std::function<void()> on_last_release);
  ComServerModule(const ComServerModule&) = delete;
  ComServerModule& operator=(const ComServerModule&) = delete;

  kit::ComServer& server() const { return server_; }

  // CoAddRefServerProcess.
  void AddReference();
  // CoReleaseServerProcess; at 0 (COM then suspends the class objects, so
  // no new object arrives while the service ends) runs `on_last_release`.
  void ReleaseReference();

 private:
  kit::ComServer& server_;
  const std::function<void()> on_last_release_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_COM_SERVER_MODULE_WIN_H_
