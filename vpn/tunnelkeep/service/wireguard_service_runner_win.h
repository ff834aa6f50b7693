#ifndef VPN_TUNNELKEEP_SERVICE_WIREGUARD_SERVICE_RUNNER_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_WIREGUARD_SERVICE_RUNNER_WIN_H_

// tunnelkeep as the Windows service that serves the WireGuard manager to the
// browser: it reports its states to the Service Control Manager, registers
// the manager's class and runs until stopped or no longer held by any client.

#include <windows.h>

#include <memory>
#include <mutex>

#include "kit/com/com_server_win.h"
#include "kit/task/task_runner.h"
#include "kit/win/service_control_manager.h"
#include "kit/win/service_process.h"
#include "vpn/tunnelkeep/service/com_server_module_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_operations.h"

namespace vpn {

// One runs at a time in a process; the program's lives until the process
// ends.
class WireguardServiceRunner {
 public:
  WireguardServiceRunner(kit::ServiceProcess& service_process,
                         kit::ComServer& com_server,
                         TunnelServiceOperations& tunnel);
  WireguardServiceRunner(const WireguardServiceRunner&) = delete;
  WireguardServiceRunner& operator=(const WireguardServiceRunner&) = delete;
  ~WireguardServiceRunner();

  // Hands the thread to the dispatcher as the channel's service
  // (GetWireguardServiceName) and returns the process's exit code once the
  // service has stopped: 0, ERROR_SERVICE_SPECIFIC_ERROR when the run failed
  // (the HRESULT was reported as the service-specific code), or the
  // dispatcher's own error, such as 1063 outside the service manager.
  int RunAsService();

 private:
  static void WINAPI ServiceMainEntry(DWORD argc, wchar_t** argv);
  static void WINAPI ServiceControlHandler(DWORD control);

  // On the dispatcher's service thread: RUNNING, then COM (multithreaded)
  // and Run, then STOPPED with the run's failure, if any.
  void ServiceMainImpl();
  // COM security, the class registration, the loop until a quit, the
  // registration revoked.
  HRESULT Run();
  HRESULT RegisterClassObject();
  void UnregisterClassObject();
  // The service's end from the stop control or the last released
  // reference, whichever comes first; one that comes before the loop has
  // started ends the loop as soon as it does.
  void RequestQuit();
  void RunQuit(kit::OnceClosure quit);
  void ReportStatus();

  kit::ServiceProcess& service_process_;
  kit::ComServer& com_server_;
  TunnelServiceOperations& tunnel_;

  DWORD class_cookie_ = 0;
  SERVICE_STATUS_HANDLE status_handle_ = nullptr;
  SERVICE_STATUS status_ = {.dwServiceType = SERVICE_WIN32_OWN_PROCESS,
                            .dwCurrentState = SERVICE_STOPPED,
                            .dwControlsAccepted = SERVICE_ACCEPT_STOP};
  std::unique_ptr<ComServerModule> module_;

  // The control handler and whichever COM thread drops the last reference
  // may ask for the end at once.
  std::mutex quit_mutex_;
  kit::OnceClosure quit_;
  bool quit_requested_ = false;
};

// The program's runner over the system's dispatcher and COM, its tunnel
// service made through `scm` (the system's in the program; one that records
// what Wine cannot set in the test composition), which must outlive the
// process's run.
int RunWireguardService(kit::ServiceControlManager& scm);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_WIREGUARD_SERVICE_RUNNER_WIN_H_
