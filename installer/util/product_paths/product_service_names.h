#ifndef INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_SERVICE_NAMES_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_SERVICE_NAMES_H_

// Display names and service names of the browser's elevation and tracing
// services in the running mode ("Kestrav Beta Elevation Service",
// "KestravBetaElevationService"). The install details must be set.

#include <string>

namespace installer {

std::wstring GetElevationServiceDisplayName();
std::wstring GetElevationServiceName();
std::wstring GetTracingServiceDisplayName();
std::wstring GetTracingServiceName();

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_SERVICE_NAMES_H_
