#ifndef KIT_TESTING_FAKE_SERVICE_DISPATCHER_H_
#define KIT_TESTING_FAKE_SERVICE_DISPATCHER_H_

// A service dispatcher for tests: it runs the service's main function on a
// thread of its own, as the system's does, records every status reported,
// and lets the test send controls that Wine never would.

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kit/win/service_dispatcher.h"

namespace kit::test_support {

class FakeServiceDispatcher : public ServiceDispatcher {
 public:
  // The errors the next calls fail with; 0 lets them succeed.
  void set_start_error(DWORD error) { start_error_ = error; }
  void set_register_error(DWORD error) { register_error_ = error; }
  // Runs on the service's thread with each status, before it is recorded.
  void set_status_observer(
      std::function<void(const SERVICE_STATUS&)> observer) {
    status_observer_ = std::move(observer);
  }

  BOOL StartDispatcher(const wchar_t* service_name,
                       LPSERVICE_MAIN_FUNCTIONW service_main) override;
  SERVICE_STATUS_HANDLE RegisterControlHandler(
      const wchar_t* service_name, LPHANDLER_FUNCTION handler) override;
  BOOL SetStatus(SERVICE_STATUS_HANDLE handle,
                 const SERVICE_STATUS& status) override;

  // Runs the registered handler on the calling thread, as the dispatcher
  // would on the process's main thread; false when none is registered.
  bool SendControl(DWORD control);

  std::vector<SERVICE_STATUS> statuses() const;
  // The names the dispatcher and the handler registration were given.
  std::wstring dispatched_name() const;
  std::wstring registered_name() const;

 private:
  DWORD start_error_ = 0;
  DWORD register_error_ = 0;
  std::function<void(const SERVICE_STATUS&)> status_observer_;

  mutable std::mutex mutex_;
  LPHANDLER_FUNCTION handler_ = nullptr;
  std::vector<SERVICE_STATUS> statuses_;
  std::wstring dispatched_name_;
  std::wstring registered_name_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_SERVICE_DISPATCHER_H_
