#include "kit/testing/fake_service_process_win.h"

#include <thread>

namespace kit::test_support {
namespace {

// The one handle the fake gives out.
SERVICE_STATUS_HANDLE FakeStatusHandle() {
  return reinterpret_cast<SERVICE_STATUS_HANDLE>(uintptr_t{0x5E5});
}

}  // namespace

FakeServiceProcess::FakeServiceProcess() = default;
FakeServiceProcess::~FakeServiceProcess() = default;

bool FakeServiceProcess::SendControl(DWORD control) {
  LPHANDLER_FUNCTION handler;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    handler = handler_;
  }
  if (!handler) return false;
  handler(control);
  return true;
}

std::vector<std::wstring> FakeServiceProcess::dispatched() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return dispatched_;
}

std::vector<std::wstring> FakeServiceProcess::registered() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return registered_;
}

std::vector<SERVICE_STATUS> FakeServiceProcess::statuses() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return statuses_;
}

std::vector<DWORD> FakeServiceProcess::states() const {
  std::vector<DWORD> states;
  for (const SERVICE_STATUS& status : statuses())
    states.push_back(status.dwCurrentState);
  return states;
}

BOOL FakeServiceProcess::StartDispatcher(const SERVICE_TABLE_ENTRYW* table) {
  if (dispatcher_error_) {
    ::SetLastError(dispatcher_error_);
    return FALSE;
  }
  std::wstring name = table[0].lpServiceName;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    dispatched_.push_back(name);
  }
  // As the system's, the service main gets its own thread and the
  // dispatcher returns once it has ended.
  const LPSERVICE_MAIN_FUNCTIONW service_main = table[0].lpServiceProc;
  std::thread service([service_main, &name] {
    wchar_t* argv[] = {name.data()};
    service_main(1, argv);
  });
  service.join();
  return TRUE;
}

SERVICE_STATUS_HANDLE FakeServiceProcess::RegisterHandler(
    const wchar_t* service_name, LPHANDLER_FUNCTION handler) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (register_error_) {
    ::SetLastError(register_error_);
    return nullptr;
  }
  registered_.push_back(service_name);
  handler_ = handler;
  return FakeStatusHandle();
}

BOOL FakeServiceProcess::SetStatus(SERVICE_STATUS_HANDLE handle,
                                   SERVICE_STATUS* status) {
  std::function<void(DWORD)> on_status;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (handle != FakeStatusHandle()) {
      ::SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    statuses_.push_back(*status);
    on_status = on_status_;
  }
  if (on_status) on_status(status->dwCurrentState);
  return TRUE;
}

}  // namespace kit::test_support
