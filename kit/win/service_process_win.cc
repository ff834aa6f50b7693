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

ServiceProcess* g_override = nullptr;

}  // namespace

ServiceProcess& GetServiceProcess() {
  static SystemServiceProcess* const system = new SystemServiceProcess;
  return g_override ? *g_override : *system;
}

ScopedServiceProcessOverride::ScopedServiceProcessOverride(
    ServiceProcess* process)
    : previous_(g_override) {
  g_override = process;
}

ScopedServiceProcessOverride::~ScopedServiceProcessOverride() {
  g_override = previous_;
}

}  // namespace kit
