#include "installer/setup/testing/setup_program_win.h"

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer::test_support {

int RunSetupProgram(const std::wstring& setup_program,
                    const std::wstring& switches) {
  const kit::CommandLineArgs command_line = kit::CommandLineArgs::FromString(
      L"\"" + setup_program + L"\" " + switches);
  kit::LaunchOptions options;
  options.wait = true;
  const kit::OwnedHandle process = kit::LaunchProcess(command_line, options);
  DWORD exit_code = 0;
  if (!process.is_valid() || !::GetExitCodeProcess(process.get(), &exit_code))
    return -1;
  return static_cast<int>(exit_code);
}

}  // namespace installer::test_support
