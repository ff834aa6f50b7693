#ifndef KIT_TESTING_FAKE_SERVICE_PROCESS_WIN_H_
#define KIT_TESTING_FAKE_SERVICE_PROCESS_WIN_H_

// A dispatcher for tests of a service's control protocol without the
// Service Control Manager: it runs the service main on a thread of its own,
// delivers the controls a test sends and records every status reported.

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kit/win/service_process.h"

namespace kit::test_support {

// Put in place with ScopedServiceProcessOverride.
class FakeServiceProcess : public ServiceProcess {
 public:
  FakeServiceProcess();
  ~FakeServiceProcess() override;

  // The dispatcher, or the handler's registration, fails with `error` (0:
  // they work).
  void FailDispatcher(DWORD error) { dispatcher_error_ = error; }
  void FailRegisterHandler(DWORD error) { register_error_ = error; }
  // Runs inside every status report, on the reporting thread, before the
  // report returns: a test sends a control at that very moment.
  void set_on_status(std::function<void(DWORD state)> on_status) {
    on_status_ = std::move(on_status);
  }

  // Runs the registered handler with `control` on the calling thread, as the
  // dispatcher's thread does; false when no handler is registered.
  bool SendControl(DWORD control);

  // The service names dispatched and the handlers registered, in order.
  std::vector<std::wstring> dispatched() const;
  std::vector<std::wstring> registered() const;
  // Every status reported, in order.
  std::vector<SERVICE_STATUS> statuses() const;
  std::vector<DWORD> states() const;

  // ServiceProcess:
  BOOL StartDispatcher(const SERVICE_TABLE_ENTRYW* table) override;
  SERVICE_STATUS_HANDLE RegisterHandler(const wchar_t* service_name,
                                        LPHANDLER_FUNCTION handler) override;
  BOOL SetStatus(SERVICE_STATUS_HANDLE handle, SERVICE_STATUS* status) override;

 private:
  mutable std::mutex mutex_;
  DWORD dispatcher_error_ = 0;
  DWORD register_error_ = 0;
  std::function<void(DWORD state)> on_status_;
  LPHANDLER_FUNCTION handler_ = nullptr;
  std::vector<std::wstring> dispatched_;
  std::vector<std::wstring> registered_;
  std::vector<SERVICE_STATUS> statuses_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_SERVICE_PROCESS_WIN_H_
