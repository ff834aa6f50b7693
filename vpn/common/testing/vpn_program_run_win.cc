#include "vpn/common/testing/vpn_program_run_win.h"

#include "kit/command_line_args.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace vpn::test_support {

ProgramRun RunVpnProgram(const kit::PathName& program,
                         const std::wstring& switches) {
  const kit::CommandLineArgs command_line = kit::CommandLineArgs::FromString(
      kit::CommandLineArgs::QuoteArgument(program.value()) + L" " + switches);
  kit::LaunchOptions options;
  options.wait = true;
  const kit::OwnedHandle process = kit::LaunchProcess(command_line, options);
  ProgramRun run;
  DWORD exit_code = 0;
  if (!process.is_valid() || !::GetExitCodeProcess(process.get(), &exit_code))
    return run;
  run.exit_code = static_cast<int>(exit_code);
  run.process_id = ::GetProcessId(process.get());
  return run;
}

}  // namespace vpn::test_support
