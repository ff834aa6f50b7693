#include "vpn/netwarden/service_main_win.h"

#include <memory>
#include <string>
#include <utility>

#include "kit/logging.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/win/service_process.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace vpn {

ServiceMain& ServiceMain::GetInstance() {
  static ServiceMain* const instance = new ServiceMain;
  return *instance;
}

ServiceMain::ServiceMain() : dns_handler_factory_(&CreateStubDnsHandler) {
  status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status_.dwCurrentState = SERVICE_STOPPED;
  status_.dwControlsAccepted = SERVICE_ACCEPT_STOP;
}

void ServiceMain::set_dns_handler_factory(DnsHandlerFactory factory) {
  dns_handler_factory_ = std::move(factory);
}

bool ServiceMain::ParseCommandLine(const kit::CommandLineArgs& command_line) {
  if (!command_line.arguments().empty()) {
    LOG(ERROR) << "No positional parameters expected.";
    return false;
  }
  run_in_console_ = command_line.HasSwitch("console");
  return true;
}

int ServiceMain::Start() {
  return run_in_console_ ? RunInConsole() : RunAsService();
}

int ServiceMain::RunAsService() {
  status_.dwWin32ExitCode = 0;
  std::wstring name = GetVpnHelperServiceName();
  const SERVICE_TABLE_ENTRYW table[] = {{name.data(), &ServiceMainEntry},
                                        {nullptr, nullptr}};
  if (!kit::GetServiceProcess().StartDispatcher(table)) {
    status_.dwWin32ExitCode = ::GetLastError();
    LOG(ERROR) << "Failed to connect to the service control manager: 0x"
               << std::hex << status_.dwWin32ExitCode;
  }
  return static_cast<int>(status_.dwWin32ExitCode);
}

int ServiceMain::RunInConsole() {
  Run();
  return 0;
}

void WINAPI ServiceMain::ServiceMainEntry(DWORD, wchar_t**) {
  GetInstance().ServiceMainImpl();
}

void WINAPI ServiceMain::ServiceControlHandler(DWORD control) {
  if (control == SERVICE_CONTROL_STOP) GetInstance().SignalExit();
}

void ServiceMain::ServiceMainImpl() {
  VLOG(1) << "ServiceMainImpl"
          << " OrvaneVPN Service started";
  status_handle_ = kit::GetServiceProcess().RegisterHandler(
      GetVpnHelperServiceName().c_str(), &ServiceControlHandler);
  if (!status_handle_) {
    LOG(ERROR) << "RegisterServiceCtrlHandler failed";
    return;
  }
  status_.dwWin32ExitCode = 0;
  status_.dwCheckPoint = 0;
  status_.dwWaitHint = 0;
  Run([this] { ReportStatus(SERVICE_RUNNING); });
  ReportStatus(SERVICE_STOPPED);
}

int ServiceMain::Run(const std::function<void()>& on_ready) {
  VLOG(1) << "Run";
  auto executor = std::make_unique<kit::MainThreadExecutor>(
      kit::MessagePumpType::kWindowsMessages);
  auto loop = std::make_unique<kit::RunLoop>();
  {
    // In place before anyone can learn that the service runs: a STOP that
    // came between the RUNNING report and the loop would otherwise find
    // nothing to take, and the service would never end.
    std::lock_guard<std::mutex> hold(quit_lock_);
    quit_request_ = loop->QuitClosure();
  }
  if (on_ready) on_ready();
  std::unique_ptr<DnsHandler> handler = dns_handler_factory_(*this);
  handler->StartVPNConnectionChangeMonitoring();
  loop->Run("Run");
  // The handler's tasks and watchers belong to this loop's executor, so
  // they go first.
  handler.reset();
  {
    std::lock_guard<std::mutex> hold(quit_lock_);
    quit_request_ = kit::OnceClosure();
  }
  loop.reset();
  executor.reset();
  return 0;
}

void ServiceMain::SignalExit() {
  VLOG(1) << "SignalExit";
  kit::OnceClosure quit;
  {
    std::lock_guard<std::mutex> hold(quit_lock_);
    quit = std::move(quit_request_);
  }
  if (quit) std::move(quit).Run();
}

void ServiceMain::ReportStatus(DWORD state) {
  status_.dwCurrentState = state;
  kit::GetServiceProcess().SetStatus(status_handle_, &status_);
}

}  // namespace vpn
