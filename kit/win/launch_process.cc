#include "kit/win/launch_process.h"

#include <windows.h>
// userenv.h needs the types of windows.h.
#include <userenv.h>

#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

// Break-away from a job that does not allow it fails the whole start with
// ERROR_ACCESS_DENIED, so it is asked for only when the caller's job says yes.
bool CallersJobAllowsBreakAway() {
  BOOL in_job = FALSE;
  if (!::IsProcessInJob(::GetCurrentProcess(), nullptr, &in_job) || !in_job) {
    return false;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  if (!::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation,
                                   &limits, sizeof(limits), nullptr)) {
    return false;
  }
  return (limits.BasicLimitInformation.LimitFlags &
          JOB_OBJECT_LIMIT_BREAKAWAY_OK) != 0;
}

// The attribute list that names the one handle a child inherits.
class InheritedHandleList {
 public:
  explicit InheritedHandleList(HANDLE handle) : handle_(handle) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (size == 0 || !::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      return;
    }
    list_ = list;
    if (!::UpdateProcThreadAttribute(
            list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
            sizeof(handle_), nullptr, nullptr)) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  InheritedHandleList(const InheritedHandleList&) = delete;
  InheritedHandleList& operator=(const InheritedHandleList&) = delete;
  ~InheritedHandleList() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }

  // Null when the list could not be made (the thread's last error says why).
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  HANDLE handle_;
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// CreateProcessAsUserW with the user's own environment: the caller's may be
// LocalSystem's, whose variables (the profile, the temporary directory) point
// at the system's folders.
BOOL CreateProcessAsUser(HANDLE token, wchar_t* command_line,
                         BOOL inherit_handles, DWORD flags,
                         const wchar_t* directory, STARTUPINFOW* startup_info,
                         PROCESS_INFORMATION* process_info) {
  void* environment = nullptr;
  if (!::CreateEnvironmentBlock(&environment, token, /*bInherit=*/FALSE)) {
    return FALSE;
  }
  // The desktop the signed-in user sees, whatever the caller's is.
  wchar_t desktop[] = L"winsta0\\default";
  startup_info->lpDesktop = desktop;
  const BOOL started = ::CreateProcessAsUserW(
      token, nullptr, command_line, nullptr, nullptr, inherit_handles,
      flags | CREATE_UNICODE_ENVIRONMENT, environment, directory, startup_info,
      process_info);
  const DWORD error = ::GetLastError();
  ::DestroyEnvironmentBlock(environment);
  ::SetLastError(error);
  return started;
}

}  // namespace

OwnedHandle LaunchProcess(const CommandLineArgs& command_line,
                          const LaunchOptions& options) {
  // CreateProcessW may write into the command line, so it gets a copy.
  std::wstring text = command_line.ToString();
  STARTUPINFOEXW startup_info = {};
  startup_info.StartupInfo.cb = sizeof(startup_info.StartupInfo);
  DWORD flags = 0;
  if (options.start_hidden) {
    startup_info.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    startup_info.StartupInfo.wShowWindow = SW_HIDE;
  }
  if (options.feedback_cursor_off) {
    startup_info.StartupInfo.dwFlags |= STARTF_FORCEOFFFEEDBACK;
  }
  if (options.break_away_from_job && CallersJobAllowsBreakAway()) {
    flags |= CREATE_BREAKAWAY_FROM_JOB;
  }
  // Without a list a child would inherit every inheritable handle of this
  // process, including those other threads are making at the same time.
  std::unique_ptr<InheritedHandleList> inherited;
  if (options.handle_to_inherit != nullptr) {
    inherited =
        std::make_unique<InheritedHandleList>(options.handle_to_inherit);
    if (inherited->get() == nullptr) return OwnedHandle();
    startup_info.StartupInfo.cb = sizeof(startup_info);
    startup_info.lpAttributeList = inherited->get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  const BOOL inherit_handles = inherited ? TRUE : FALSE;
  const wchar_t* directory = options.current_directory.empty()
                                 ? nullptr
                                 : options.current_directory.value().c_str();
  PROCESS_INFORMATION process_info = {};
  const BOOL started =
      options.as_user
          ? CreateProcessAsUser(options.as_user, text.data(), inherit_handles,
                                flags, directory, &startup_info.StartupInfo,
                                &process_info)
          : ::CreateProcessW(nullptr, text.data(), nullptr, nullptr,
                             inherit_handles, flags, nullptr, directory,
                             &startup_info.StartupInfo, &process_info);
  if (!started) return OwnedHandle();
  OwnedHandle thread(process_info.hThread);
  OwnedHandle process(process_info.hProcess);
  if (options.wait) ::WaitForSingleObject(process.get(), INFINITE);
  return process;
}

}  // namespace kit
