#include "installer/setup/state/testing/singleton_holder_process_win.h"

#include <string>

#include "kit/command_line_args.h"
#include "kit/win/launch_process.h"

namespace installer::test_support {

kit::OwnedHandle StartStayingSingletonHolder(const kit::PathName& directory,
                                             DWORD wait_ms) {
  static int starts = 0;
  const std::wstring ready_name = L"Local\\KestravSingletonHolderReady_" +
                                  std::to_wstring(::GetCurrentProcessId()) +
                                  L"_" + std::to_wstring(++starts);
  const kit::OwnedHandle ready(
      ::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
  if (!ready.is_valid()) return kit::OwnedHandle();
  kit::CommandLineArgs command(KESTRAV_SINGLETON_HOLDER);
  for (const std::wstring& argument :
       {std::wstring(L"stay"), directory.value(), ready_name,
        std::to_wstring(::GetCurrentProcessId())}) {
    command.AppendArgument(argument);
  }
  kit::OwnedHandle holder = kit::LaunchProcess(command);
  if (!holder.is_valid()) return holder;
  const HANDLE handles[] = {ready.get(), holder.get()};
  if (::WaitForMultipleObjects(2, handles, FALSE, wait_ms) != WAIT_OBJECT_0) {
    ::TerminateProcess(holder.get(), 0);
    return kit::OwnedHandle();
  }
  return holder;
}

}  // namespace installer::test_support
