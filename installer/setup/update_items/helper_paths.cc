#include "installer/setup/update_items/helper_paths.h"

#include "kit/string_conversions.h"

namespace installer {
namespace {

kit::PathName InVersionDir(const kit::PathName& target,
                           const kit::VersionNumber& version,
                           const wchar_t* file_name) {
  return target.Append(kit::ASCIIToWide(version.ToString())).Append(file_name);
}

}  // namespace

kit::PathName GetElevationServicePath(const kit::PathName& target,
                                      const kit::VersionNumber& version) {
  return InVersionDir(target, version, L"elevation_service.exe");
}

kit::PathName GetTracingServicePath(const kit::PathName& target,
                                    const kit::VersionNumber& version) {
  return InVersionDir(target, version, L"elevated_tracing_service.exe");
}

kit::PathName GetNotificationHelperPath(const kit::PathName& target,
                                        const kit::VersionNumber& version) {
  return InVersionDir(target, version, L"notification_helper.exe");
}

kit::PathName GetWerHelperPath(const kit::PathName& target,
                               const kit::VersionNumber& version) {
  return InVersionDir(target, version, L"tresk_wer.dll");
}

}  // namespace installer
