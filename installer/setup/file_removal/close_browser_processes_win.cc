#include "installer/setup/file_removal/close_browser_processes_win.h"

#include <string_view>

#include "installer/util/product_paths/install_file_names.h"
#include "kit/logging.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// The exit code of a browser that the uninstall ended.
constexpr UINT kTerminatedExitCode = 2;

}  // namespace

InstallDirProcessFilter::InstallDirProcessFilter(
    const kit::PathName& install_dir, ImagePathQuery query_image_path)
    : install_dir_(install_dir), query_image_path_(query_image_path) {}

bool InstallDirProcessFilter::Accepts(const PROCESSENTRY32W& entry) const {
  const kit::OwnedHandle process(::OpenProcess(
      PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
  if (!process.is_valid()) return false;
  wchar_t image_path[MAX_PATH];
  DWORD length = MAX_PATH;
  if (!query_image_path_(process.get(), 0, image_path, &length)) {
    PLOG(WARNING) << "QueryFullProcessImageName failed for PID "
                  << entry.th32ProcessID;
    return false;
  }
  // Component by component: a text prefix would also take in a sibling such
  // as "Application2", and end a browser that is not ours to end.
  return install_dir_.IsParent(
      kit::PathName(std::wstring_view(image_path, length)));
}

void CloseBrowserProcesses(const kit::PathName& install_dir) {
  const InstallDirProcessFilter filter(install_dir);
  kit::CleanupProcesses(kBrowserExe, /*wait_ms=*/0, kTerminatedExitCode,
                        &filter);
}

}  // namespace installer
