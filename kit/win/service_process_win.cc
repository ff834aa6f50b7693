#include "kit/win/service_process.h"

namespace kit {
namespace {

class SystemServiceProcess : public ServiceProcess {
 public:
  BOOL StartDispatcher(const SERVICE_TABLE_ENTRYW* table) override {
    return ::StartServiceCtrlDispatcherW(table);
  }
  SERVICE_STATUS_HANDLE RegisterHandler(const wchar_t* service_name,
                                        LPHANDLER_FUNCTION handler) override {
    return ::RegisterServiceCtrlHandlerW(service_name, handler);
  }
  BOOL SetStatus(SERVICE_STATUS_HANDLE handle,
                 SERVICE_STATUS* status) override {
    return ::SetServiceStatus(handle, status);
  }
};

ServiceProcess* g_service_process_override = nullptr;

}  // namespace

ServiceProcess& GetServiceProcess() {
  static SystemServiceProcess* const system = new SystemServiceProcess;
  return g_service_process_override ? *g_service_process_override : *system;
}

ScopedServiceProcessOverride::ScopedServiceProcessOverride(
    ServiceProcess* process)
    : previous_(g_service_process_override) {
  g_service_process_override = process;
}

ScopedServiceProcessOverride::~ScopedServiceProcessOverride() {
  g_service_process_override = previous_;
}

}  // namespace kit
