#include "kit/crash/crash_product_version_win.h"

#include <memory>

#include "kit/win/module_version_info.h"

namespace kit {

void ReadCrashProductVersion(const PathName& exe_path, CrashProductInfo* info) {
  if (std::unique_ptr<ModuleVersionInfo> version =
          ModuleVersionInfo::Create(exe_path)) {
    info->version = version->GetStringValue(L"ProductVersion");
    info->special_build = version->GetStringValue(L"SpecialBuild");
  } else {
    info->version = L"0.0.0.0-devel";
    info->special_build.clear();
  }
}

}  // namespace kit
