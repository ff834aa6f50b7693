#include "installer/setup/vpn_services/service_open_win.h"

#include <cstdint>

#include "kit/logging.h"
#include "vpn/common/windows_service_utils_win.h"

namespace installer {

bool OpenServiceToConfigure(kit::ServiceControlManager& scm,
                            const std::wstring& name, DWORD manager_access,
                            kit::ServiceHandle* manager,
                            kit::ServiceHandle* service) {
  manager->reset(scm.OpenManager(manager_access));
  if (!manager->is_valid()) {
    VLOG(1) << "::OpenSCManager failed. service_name: " << name
            << ", error: " << std::hex
            << static_cast<uint32_t>(vpn::HResultFromLastError());
    return false;
  }
  service->reset(
      scm.OpenExisting(manager->get(), name.c_str(), SERVICE_ALL_ACCESS));
  if (!service->is_valid()) {
    VLOG(1) << "::OpenService failed. service_name: " << name
            << ", error: " << std::hex
            << static_cast<uint32_t>(vpn::HResultFromLastError());
    return false;
  }
  return true;
}

}  // namespace installer
