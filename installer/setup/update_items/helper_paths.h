#ifndef INSTALLER_SETUP_UPDATE_ITEMS_HELPER_PATHS_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_HELPER_PATHS_H_

// Where a browser version keeps the helper programs that Windows finds by
// registration: each lies directly in the version directory.

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// <target>\<version>\elevation_service.exe
kit::PathName GetElevationServicePath(const kit::PathName& target,
                                      const kit::VersionNumber& version);
// <target>\<version>\elevated_tracing_service.exe
kit::PathName GetTracingServicePath(const kit::PathName& target,
                                    const kit::VersionNumber& version);
// <target>\<version>\notification_helper.exe
kit::PathName GetNotificationHelperPath(const kit::PathName& target,
                                        const kit::VersionNumber& version);
// <target>\<version>\tresk_wer.dll
kit::PathName GetWerHelperPath(const kit::PathName& target,
                               const kit::VersionNumber& version);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_HELPER_PATHS_H_
