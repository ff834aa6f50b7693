#ifndef VPN_NETWARDEN_SERVICE_MAIN_WIN_H_
#define VPN_NETWARDEN_SERVICE_MAIN_WIN_H_

// netwarden's one process-wide ServiceMain: the choice between the service
// and the console, the service control protocol (STOP is the only control,
// reported without pending states) and the run loop that hosts the DNS
// handler until something asks the program to end.

#include <windows.h>

#include <functional>
#include <mutex>

#include "kit/command_line_args.h"
#include "kit/task/task_runner.h"
#include "vpn/netwarden/dns_handler.h"

namespace vpn {

class ServiceMain : public ExitSignal {
 public:
  // Made on first use and never destroyed: the dispatcher's threads call
  // into it until the process is gone.
  static ServiceMain& GetInstance();

  ServiceMain(const ServiceMain&) = delete;
  ServiceMain& operator=(const ServiceMain&) = delete;

  // The handler each run hosts; the stub until the program sets one.
  void set_dns_handler_factory(DnsHandlerFactory factory);

  // "console" chooses the console; positional arguments (a word, "/console")
  // are refused with the ERROR "No positional parameters expected.".
  bool ParseCommandLine(const kit::CommandLineArgs& command_line);
  // The chosen run routine's exit code.
  int Start();
  // Hands the service to the dispatcher (kit::GetServiceProcess()) under
  // GetVpnHelperServiceName and returns when it has stopped: 0, or the
  // dispatcher's error (1063 outside the service manager), logged at ERROR
  // "Failed to connect to the service control manager:" in hexadecimal.
  int RunAsService();
  // Run in the foreground; 0.
  int RunInConsole();

  // The dispatcher's entry and the control handler.
  static void WINAPI ServiceMainEntry(DWORD argc, wchar_t** argv);
  static void WINAPI ServiceControlHandler(DWORD control);

  // On the dispatcher's thread: registers the handler, reports RUNNING,
  // runs, reports STOPPED. A failed registration reports nothing (the ERROR
  // "RegisterServiceCtrlHandler failed").
  void ServiceMainImpl();
  // Runs a task loop with a Windows-message pump on this thread, hosting a
  // new DNS handler, until the quit request runs; 0. `on_ready` runs once the
  // quit request is in place, before the handler starts: a stop that comes
  // while it runs, or at any time after, ends the loop.
  int Run(const std::function<void()>& on_ready = {});
  // Runs the quit request, once; later calls, and calls outside a run, do
  // nothing.
  void SignalExit() override;

 private:
  ServiceMain();
  ~ServiceMain() override = default;

  void ReportStatus(DWORD state);

  bool run_in_console_ = false;
  DnsHandlerFactory dns_handler_factory_;
  SERVICE_STATUS_HANDLE status_handle_ = nullptr;
  SERVICE_STATUS status_ = {};
  // Taken by whichever thread signals first: the dispatcher's (STOP) or
  // the loop's (the handler's end).
  std::mutex quit_lock_;
  kit::OnceClosure quit_request_;
};

}  // namespace vpn

#endif  // VPN_NETWARDEN_SERVICE_MAIN_WIN_H_
