#include "installer/util/product_paths/product_service_names.h"

#include "install_modes/install_util.h"
#include "kit/service_name.h"

namespace installer {

std::wstring GetElevationServiceDisplayName() {
  return install_modes::GetBaseAppName() + L" Elevation Service";
}

std::wstring GetElevationServiceName() {
  return kit::ServiceNameFromDisplayName(GetElevationServiceDisplayName());
}

std::wstring GetTracingServiceDisplayName() {
  return install_modes::GetBaseAppName() + L" Tracing Service";
}

std::wstring GetTracingServiceName() {
  return kit::ServiceNameFromDisplayName(GetTracingServiceDisplayName());
}

}  // namespace installer
