#include "vpn/common/session_launch_api_win.h"

#include <windows.h>
// tlhelp32.h needs the types of windows.h.
#include <tlhelp32.h>

#include "kit/win/launch_process.h"

namespace vpn {
namespace {

class SystemSessionLaunchApi : public SessionLaunchApi {
 public:
  std::vector<ProcessEntry> ListProcesses() override {
    std::vector<ProcessEntry> entries;
    kit::OwnedHandle snapshot(
        ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return entries;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
      entries.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    return entries;
  }

  kit::OwnedHandle OpenProcess(DWORD process_id) override {
    return kit::OwnedHandle(
        ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id));
  }

  kit::OwnedHandle OpenProcessToken(HANDLE process) override {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_ALL_ACCESS, &token)) {
      return kit::OwnedHandle();
    }
    return kit::OwnedHandle(token);
  }

  kit::OwnedHandle LaunchProcessAsUser(const kit::CommandLineArgs& command,
                                       HANDLE token) override {
    kit::LaunchOptions options;
    options.as_user = token;
    return kit::LaunchProcess(command, options);
  }
};

SessionLaunchApi* g_override = nullptr;

}  // namespace

SessionLaunchApi& GetSessionLaunchApi() {
  if (g_override) return *g_override;
  static SystemSessionLaunchApi* const api = new SystemSessionLaunchApi();
  return *api;
}

ScopedSessionLaunchApiOverride::ScopedSessionLaunchApiOverride(
    SessionLaunchApi* api)
    : previous_(g_override) {
  g_override = api;
}

ScopedSessionLaunchApiOverride::~ScopedSessionLaunchApiOverride() {
  g_override = previous_;
}

}  // namespace vpn
