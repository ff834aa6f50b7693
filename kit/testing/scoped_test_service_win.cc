#include "kit/testing/scoped_test_service_win.h"

#include <algorithm>

namespace kit::test_support {
namespace {

// The service manager has nothing to wait on; a test polls briefly.
constexpr DWORD kPollIntervalMs = 10;
constexpr int kPollsBeforeForce = 200;

}  // namespace

ScopedTestService::ScopedTestService(const std::wstring& program,
                                     const std::wstring& name,
                                     const std::wstring& mode)
    : scm_(CreateSystemServiceControlManager()),
      name_(name),
      manager_(scm_.get()),
      service_(scm_.get()) {
  std::wstring windows_path = program;
  std::replace(windows_path.begin(), windows_path.end(), L'/', L'\\');
  std::wstring command = L"\"" + windows_path + L"\" " + name;
  if (!mode.empty()) command += L" " + mode;
  Install(command);
}

ScopedTestService::ScopedTestService(const CommandLine& command_line,
                                     const std::wstring& name)
    : scm_(CreateSystemServiceControlManager()),
      name_(name),
      manager_(scm_.get()),
      service_(scm_.get()) {
  Install(command_line.text);
}

void ScopedTestService::Install(const std::wstring& command) {
  manager_.reset(scm_->OpenManager(SC_MANAGER_ALL_ACCESS));
  if (!manager_.is_valid()) return;
  service_.reset(scm_->Create(manager_.get(), name_.c_str(), name_.c_str(),
                              SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                              command.c_str(), nullptr));
}

ScopedTestService::ScopedTestService(InstalledByTheTest,
                                     const std::wstring& name)
    : scm_(CreateSystemServiceControlManager()),
      name_(name),
      manager_(scm_.get()),
      service_(scm_.get()),
      adopted_(true) {
  manager_.reset(scm_->OpenManager(SC_MANAGER_ALL_ACCESS));
}

ScopedTestService::~ScopedTestService() {
  if (adopted_ && manager_.is_valid()) {
    service_.reset(
        scm_->OpenExisting(manager_.get(), name_.c_str(), SERVICE_ALL_ACCESS));
  }
  if (!service_.is_valid()) return;
  SERVICE_STATUS_PROCESS status = {};
  if (scm_->QueryStatus(service_.get(), &status) &&
      status.dwCurrentState != SERVICE_STOPPED) {
    // A service asked to ignore STOP, or never to finish starting, is ended
    // by force, so that no test leaves a process behind in the prefix.
    Stop();
    if (!WaitFor(SERVICE_STOPPED, kPollsBeforeForce)) {
      HANDLE process =
          ::OpenProcess(PROCESS_TERMINATE, FALSE, status.dwProcessId);
      if (process) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
      }
    }
  }
  scm_->Delete(service_.get());
}

bool ScopedTestService::Start() {
  return service_.is_valid() && scm_->Start(service_.get(), 0, nullptr);
}

bool ScopedTestService::StartAndWaitFor(DWORD state) {
  return Start() && WaitFor(state);
}

bool ScopedTestService::WaitFor(DWORD state, int polls) {
  for (int i = 0; i < polls; ++i) {
    SERVICE_STATUS_PROCESS status = {};
    if (!scm_->QueryStatus(service_.get(), &status)) return false;
    if (status.dwCurrentState == state) return true;
    ::Sleep(kPollIntervalMs);
  }
  return false;
}

bool ScopedTestService::Stop() {
  SERVICE_STATUS status;
  return scm_->Control(service_.get(), SERVICE_CONTROL_STOP, &status);
}

}  // namespace kit::test_support
