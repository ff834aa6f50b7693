#include "installer/setup/launch/browser_launch_win.h"

#include <windows.h>

#include "installer/util/product_paths/install_file_names.h"
#include "kit/logging.h"
#include "kit/win/launch_process.h"
#include "kit/win/run_de_elevated.h"
#include "kit/win/user_rights.h"

namespace installer {

kit::CommandLineArgs GetBrowserLaunchCommand(const kit::PathName& directory) {
  kit::CommandLineArgs command_line(directory.Append(kBrowserExe).value());
  command_line.AppendSwitch("from-installer");
  return command_line;
}

DWORD StartBrowserProcess(const kit::CommandLineArgs& command_line,
                          kit::OwnedHandle* process) {
  if (kit::GetUserRights().IsElevated()) {
    return kit::RunDeElevated(command_line, process);
  }
  *process = kit::LaunchProcess(command_line);
  return process->is_valid() ? ERROR_SUCCESS : ::GetLastError();
}

bool LaunchBrowser(const kit::PathName& directory) {
  if (directory.empty()) return false;
  kit::OwnedHandle process;
  return StartBrowserProcess(GetBrowserLaunchCommand(directory), &process) ==
         ERROR_SUCCESS;
}

bool LaunchBrowserAndWait(const kit::PathName& directory,
                          const kit::CommandLineArgs& options,
                          DWORD* exit_code) {
  if (directory.empty()) return false;
  kit::CommandLineArgs command_line(directory.Append(kBrowserExe).value());
  for (const auto& [name, value] : options.switches()) {
    command_line.AppendSwitch(name, value);
  }
  for (const std::wstring& argument : options.arguments()) {
    command_line.AppendArgument(argument);
  }
  kit::OwnedHandle process;
  const DWORD error = StartBrowserProcess(command_line, &process);
  if (error != ERROR_SUCCESS) {
    ::SetLastError(error);
    PLOG(ERROR) << "Failed to launch: " << command_line.ToString();
    return false;
  }
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.get(), &code)) {
    PLOG(ERROR) << "Wait for process exit failed";
    return false;
  }
  if (exit_code != nullptr) *exit_code = code;
  return true;
}

}  // namespace installer
