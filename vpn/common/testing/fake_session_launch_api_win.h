#ifndef VPN_COMMON_TESTING_FAKE_SESSION_LAUNCH_API_WIN_H_
#define VPN_COMMON_TESTING_FAKE_SESSION_LAUNCH_API_WIN_H_

// A recording stand-in for vpn/common/session_launch_api_win.h: processes of
// several users, and a record of what was started under whose token.

#include <windows.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/session_launch_api_win.h"

namespace vpn::test_support {

// Lists its processes in the order they were added. The handles it gives out
// for processes, tokens and started programs are real (unnamed events), so
// that the code under test closes them as it would the system's; the fake
// knows which process each one stands for. Put in place with
// ScopedSessionLaunchApiOverride.
class FakeSessionLaunchApi : public SessionLaunchApi {
 public:
  struct Process {
    DWORD id = 0;
    std::wstring exe_file;
    // The user its token belongs to.
    std::wstring user;
    // False: OpenProcess fails with ERROR_ACCESS_DENIED.
    bool can_open = true;
    // False: OpenProcessToken fails with ERROR_ACCESS_DENIED.
    bool can_open_token = true;
    // False: a launch with this process's token starts nothing.
    bool can_launch = true;
  };

  // One call of LaunchProcessAsUser, whether or not it started anything.
  struct Launch {
    // As kit::CommandLineArgs::ToString writes it.
    std::wstring command_line;
    // The user and the process of the token it was given.
    std::wstring user;
    DWORD process_id = 0;

    bool operator==(const Launch&) const = default;
  };

  FakeSessionLaunchApi();
  ~FakeSessionLaunchApi() override;

  void AddProcess(const Process& process);
  const std::vector<Launch>& launches() const { return launches_; }
  // The processes whose handles OpenProcess gave out, in call order.
  const std::vector<DWORD>& opened() const { return opened_; }

  // SessionLaunchApi:
  std::vector<ProcessEntry> ListProcesses() override;
  kit::OwnedHandle OpenProcess(DWORD process_id) override;
  kit::OwnedHandle OpenProcessToken(HANDLE process) override;
  kit::OwnedHandle LaunchProcessAsUser(const kit::CommandLineArgs& command,
                                       HANDLE token) override;

 private:
  // A new handle standing for `processes_[index]`, noted in `owners`.
  static kit::OwnedHandle NewHandle(size_t index,
                                    std::map<HANDLE, size_t>* owners);

  std::vector<Process> processes_;
  // Which process a handle handed out stands for. A closed handle's value
  // may come back for a later one, which then replaces the entry.
  std::map<HANDLE, size_t> process_handles_;
  std::map<HANDLE, size_t> token_handles_;
  std::vector<Launch> launches_;
  std::vector<DWORD> opened_;
};

void PrintTo(const FakeSessionLaunchApi::Launch& launch, std::ostream* out);

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_FAKE_SESSION_LAUNCH_API_WIN_H_
