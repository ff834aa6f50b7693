#include "kit/testing/fake_service_dispatcher.h"

#include <thread>

namespace kit::test_support {
namespace {

// Any non-null value: the fake hands out one service.
const SERVICE_STATUS_HANDLE kStatusHandle =
    reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5e71);

}  // namespace

BOOL FakeServiceDispatcher::StartDispatcher(
    const wchar_t* service_name, LPSERVICE_MAIN_FUNCTIONW service_main) {
  if (start_error_ != 0) {
    ::SetLastError(start_error_);
    return FALSE;
  }
  std::wstring name = service_name;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    dispatched_name_ = name;
  }
  std::thread service_thread([service_main, &name] {
    wchar_t* argv[] = {name.data(), nullptr};
    service_main(1, argv);
  });
  service_thread.join();
  return TRUE;
}

SERVICE_STATUS_HANDLE FakeServiceDispatcher::RegisterControlHandler(
    const wchar_t* service_name, LPHANDLER_FUNCTION handler) {
  if (register_error_ != 0) {
    ::SetLastError(register_error_);
    return nullptr;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  registered_name_ = service_name;
  handler_ = handler;
  return kStatusHandle;
}

BOOL FakeServiceDispatcher::SetStatus(SERVICE_STATUS_HANDLE handle,
                                      const SERVICE_STATUS& status) {
  if (handle != kStatusHandle) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (status_observer_) status_observer_(status);
  const std::lock_guard<std::mutex> lock(mutex_);
  statuses_.push_back(status);
  return TRUE;
}

bool FakeServiceDispatcher::SendControl(DWORD control) {
  LPHANDLER_FUNCTION handler;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    handler = handler_;
  }
  if (!handler) return false;
  handler(control);
  return true;
}

std::vector<SERVICE_STATUS> FakeServiceDispatcher::statuses() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return statuses_;
}

std::wstring FakeServiceDispatcher::dispatched_name() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return dispatched_name_;
}

std::wstring FakeServiceDispatcher::registered_name() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return registered_name_;
}

}  // namespace kit::test_support
