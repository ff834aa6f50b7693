#ifndef KIT_CRASH_CRASH_PRODUCT_VERSION_WIN_H_
#define KIT_CRASH_CRASH_PRODUCT_VERSION_WIN_H_

// The version a crash report names for a program: the one its file carries,
// so that a report can be matched to the build that made it.

#include "kit/crash/crash_reporter_client.h"
#include "kit/path_name.h"

namespace kit {

// Sets `info`'s version and special build to the "ProductVersion" and
// "SpecialBuild" of `exe_path`'s version resource; to "0.0.0.0-devel" and
// none when the file has no such resource (a developer's build). The other
// fields are left as they are.
void ReadCrashProductVersion(const PathName& exe_path, CrashProductInfo* info);

}  // namespace kit

#endif  // KIT_CRASH_CRASH_PRODUCT_VERSION_WIN_H_
