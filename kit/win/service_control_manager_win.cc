#include "kit/win/service_control_manager.h"

namespace kit {
namespace {

class SystemServiceControlManager : public ServiceControlManager {
 public:
  SC_HANDLE OpenManager(DWORD access) override {
    return ::OpenSCManagerW(nullptr, nullptr, access);
  }
  SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                         DWORD access) override {
    return ::OpenServiceW(manager, name, access);
  }
  SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                   const wchar_t* display_name, DWORD access,
                   DWORD service_type, DWORD start_type, DWORD error_control,
                   const wchar_t* binary_path,
                   const wchar_t* dependencies) override {
    return ::CreateServiceW(manager, name, display_name, access, service_type,
                            start_type, error_control, binary_path, nullptr,
                            nullptr, dependencies, nullptr, nullptr);
  }
  BOOL ChangeConfig(SC_HANDLE service, DWORD service_type, DWORD start_type,
                    DWORD error_control, const wchar_t* binary_path,
                    const wchar_t* dependencies,
                    const wchar_t* display_name) override {
    return ::ChangeServiceConfigW(service, service_type, start_type,
                                  error_control, binary_path, nullptr, nullptr,
                                  dependencies, nullptr, nullptr, display_name);
  }
  BOOL SetDescription(SC_HANDLE service, const wchar_t* description) override {
    SERVICE_DESCRIPTIONW info = {const_cast<wchar_t*>(description)};
    return ::ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &info);
  }
  BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                   DWORD buffer_size, DWORD* bytes_needed) override {
    return ::QueryServiceConfigW(service, config, buffer_size, bytes_needed);
  }
  BOOL Delete(SC_HANDLE service) override { return ::DeleteService(service); }
  BOOL Close(SC_HANDLE handle) override { return ::CloseServiceHandle(handle); }
};

}  // namespace

void ServiceHandle::reset(SC_HANDLE handle) {
  if (handle == handle_) return;
  if (handle_) {
    const DWORD last_error = ::GetLastError();
    scm_->Close(handle_);
    ::SetLastError(last_error);
  }
  handle_ = handle;
}

SC_HANDLE ServiceHandle::release() {
  SC_HANDLE handle = handle_;
  handle_ = nullptr;
  return handle;
}

std::unique_ptr<ServiceControlManager> CreateSystemServiceControlManager() {
  return std::make_unique<SystemServiceControlManager>();
}

}  // namespace kit
