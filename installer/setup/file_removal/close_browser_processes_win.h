#ifndef INSTALLER_SETUP_FILE_REMOVAL_CLOSE_BROWSER_PROCESSES_WIN_H_
#define INSTALLER_SETUP_FILE_REMOVAL_CLOSE_BROWSER_PROCESSES_WIN_H_

// Ending the browsers run from an install directory, whose running programs
// keep the uninstall from deleting their files.

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include "kit/path_name.h"
#include "kit/win/process_cleanup.h"

namespace installer {

// Accepts a process whose program lies below the install directory. A
// process that cannot be opened or whose image path cannot be read (WARNING)
// is left alone.
class InstallDirProcessFilter : public kit::ProcessFilter {
 public:
  // QueryFullProcessImageNameW, or a stand-in with which tests make the
  // query fail (under Wine no process makes the real one fail).
  using ImagePathQuery = BOOL(WINAPI*)(HANDLE process, DWORD flags, LPWSTR path,
                                       PDWORD length);

  explicit InstallDirProcessFilter(
      const kit::PathName& install_dir,
      ImagePathQuery query_image_path = &::QueryFullProcessImageNameW);

  // OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION), then the image path
  // query into a 260-character buffer.
  bool Accepts(const PROCESSENTRY32W& entry) const override;

 private:
  const kit::PathName install_dir_;
  const ImagePathQuery query_image_path_;
};

// Terminates at once, with exit code 2, every running `kBrowserExe` whose
// program lies below `install_dir`; each has gone when this returns.
void CloseBrowserProcesses(const kit::PathName& install_dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_FILE_REMOVAL_CLOSE_BROWSER_PROCESSES_WIN_H_
