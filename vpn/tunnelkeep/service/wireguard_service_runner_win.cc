#include "vpn/tunnelkeep/service/wireguard_service_runner_win.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "kit/com/com_init_scope_win.h"
#include "kit/logging.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/service/com_security_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager_class_factory_win.h"

namespace vpn {
namespace {

// The dispatcher's callbacks are plain functions; they find the runner here.
std::atomic<WireguardServiceRunner*> g_running_runner{nullptr};

uint32_t AsCode(HRESULT result) { return static_cast<uint32_t>(result); }

}  // namespace

WireguardServiceRunner::WireguardServiceRunner(
    kit::ServiceProcess& service_process, kit::ComServer& com_server,
    TunnelServiceOperations& tunnel)
    : service_process_(service_process),
      com_server_(com_server),
      tunnel_(tunnel) {}

WireguardServiceRunner::~WireguardServiceRunner() = default;

int WireguardServiceRunner::RunAsService() {
  g_running_runner = this;
  std::wstring name = GetWireguardServiceName();
  const SERVICE_TABLE_ENTRYW table[] = {{name.data(), &ServiceMainEntry},
                                        {nullptr, nullptr}};
  if (!service_process_.StartDispatcher(table)) {
    status_.dwWin32ExitCode = ::GetLastError();
    VLOG(1) << "Failed to connect to the service control manager:"
            << status_.dwWin32ExitCode;
  }
  g_running_runner = nullptr;
  return static_cast<int>(status_.dwWin32ExitCode);
}

void WINAPI WireguardServiceRunner::ServiceMainEntry(DWORD /*argc*/,
                                                     wchar_t** /*argv*/) {
  g_running_runner.load()->ServiceMainImpl();
}

void WINAPI WireguardServiceRunner::ServiceControlHandler(DWORD control) {
  if (control != SERVICE_CONTROL_STOP) return;
  if (WireguardServiceRunner* const runner = g_running_runner.load()) {
    runner->RequestQuit();
  }
}

void WireguardServiceRunner::ServiceMainImpl() {
  const std::wstring name = GetWireguardServiceName();
  status_handle_ =
      service_process_.RegisterHandler(name.c_str(), &ServiceControlHandler);
  if (!status_handle_) {
    VLOG(1) << "RegisterServiceCtrlHandler failed";
    return;
  }
  status_.dwCurrentState = SERVICE_RUNNING;
  ReportStatus();
  status_.dwWin32ExitCode = 0;
  status_.dwServiceSpecificExitCode = 0;
  status_.dwCheckPoint = 0;
  status_.dwWaitHint = 0;

  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  HRESULT result = com.result();
  if (com.Succeeded()) {
    result = Run();
  } else {
    LOG(ERROR) << "Failed to initialize COM: "
               << kit::SystemErrorCodeToString(AsCode(result));
  }
  // Every failure that ends the service is reported as one, so that the
  // service manager and the browser's retry see it was not a clean stop.
  if (FAILED(result)) {
    status_.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
    status_.dwServiceSpecificExitCode = AsCode(result);
  }
  status_.dwCurrentState = SERVICE_STOPPED;
  ReportStatus();
}

HRESULT WireguardServiceRunner::Run() {
  HRESULT result = InitializeComSecurity(com_server_);
  if (FAILED(result)) return result;
  if (!module_) {
    module_ = std::make_unique<ComServerModule>(com_server_,
                                                [this] { RequestQuit(); });
  }
  result = RegisterClassObject();
  if (FAILED(result)) return result;

  {
    kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
    kit::RunLoop loop;
    {
      const std::lock_guard<std::mutex> lock(quit_mutex_);
      quit_ = loop.QuitClosure();
      // A stop, or the last release, that came before there was a loop to
      // quit ends this one as soon as it runs.
      if (quit_requested_) RunQuit(std::move(quit_));
    }
    loop.Run("Run");
    const std::lock_guard<std::mutex> lock(quit_mutex_);
    quit_.Reset();
  }
  UnregisterClassObject();
  return S_OK;
}

void WireguardServiceRunner::RequestQuit() {
  kit::OnceClosure quit;
  {
    const std::lock_guard<std::mutex> lock(quit_mutex_);
    if (quit_requested_) return;
    quit_requested_ = true;
    quit = std::move(quit_);
  }
  if (quit) RunQuit(std::move(quit));
}

void WireguardServiceRunner::RunQuit(kit::OnceClosure quit) {
  VLOG(1) << "Quitting the service's loop";
  std::move(quit).Run();
}

HRESULT WireguardServiceRunner::RegisterClassObject() {
  auto* const factory =
      new (std::nothrow) WireguardManagerClassFactory(*module_, tunnel_);
  if (!factory) {
    VLOG(1) << "Factory creation failed; hr: " << E_OUTOFMEMORY;
    return E_OUTOFMEMORY;
  }
  IClassFactory* class_factory = nullptr;
  factory->AddRef();
  HRESULT result = factory->QueryInterface(
      IID_IClassFactory, reinterpret_cast<void**>(&class_factory));
  factory->Release();
  if (FAILED(result)) {
    VLOG(1) << "IClassFactory object creation failed; hr: " << result;
    return result;
  }

  // Suspended until resumed, so that no activation arrives half-registered.
  result = com_server_.RegisterClassObject(
      GetWireguardServiceClsid(), class_factory, CLSCTX_LOCAL_SERVER,
      REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &class_cookie_);
  // COM's table holds its own reference.
  class_factory->Release();
  if (SUCCEEDED(result)) result = com_server_.ResumeClassObjects();
  if (FAILED(result)) {
    if (class_cookie_ != 0) {
      com_server_.RevokeClassObject(class_cookie_);
      class_cookie_ = 0;
    }
    VLOG(1) << "RegisterCOMObject failed; hr: " << std::hex << AsCode(result);
  }
  return result;
}

void WireguardServiceRunner::UnregisterClassObject() {
  if (class_cookie_ == 0) return;
  const HRESULT result = com_server_.RevokeClassObject(class_cookie_);
  class_cookie_ = 0;
  if (FAILED(result)) {
    VLOG(1) << "UnregisterCOMObject failed; hr: " << std::hex << AsCode(result);
  }
}

void WireguardServiceRunner::ReportStatus() {
  service_process_.SetStatus(status_handle_, &status_);
}

int RunWireguardService(kit::ServiceControlManager& scm) {
  static TunnelServiceOperations* const tunnel =
      CreateTunnelServiceOperations(scm).release();
  static WireguardServiceRunner* const runner = new WireguardServiceRunner(
      kit::GetServiceProcess(), kit::GetSystemComServer(), *tunnel);
  return runner->RunAsService();
}

}  // namespace vpn
