#ifndef KIT_WIN_SERVICE_PROCESS_H_
#define KIT_WIN_SERVICE_PROCESS_H_

// The service side of the Service Control Manager, as a seam: the calls by
// which a service's own process hands its main function to the dispatcher,
// takes controls and reports its state. Tests run a service's control
// protocol without the manager through a fake (kit/testing/).

#include <windows.h>

namespace kit {

// The Win32 contract: FALSE or a null handle means failure, and the
// thread's last error tells why.
class ServiceProcess {
 public:
  virtual ~ServiceProcess() = default;

  // StartServiceCtrlDispatcherW: runs the entries' service mains on threads
  // of their own, delivers controls on the calling thread and returns when
  // every service has stopped. ERROR_FAILED_SERVICE_CONTROLLER_CONNECT when
  // the process was not started by the manager.
  virtual BOOL StartDispatcher(const SERVICE_TABLE_ENTRYW* table) = 0;
  // RegisterServiceCtrlHandlerW.
  virtual SERVICE_STATUS_HANDLE RegisterHandler(const wchar_t* service_name,
                                                LPHANDLER_FUNCTION handler) = 0;
  // SetServiceStatus.
  virtual BOOL SetStatus(SERVICE_STATUS_HANDLE handle,
                         SERVICE_STATUS* status) = 0;
};

// The calls in use: the system's unless a test has put others in place.
ServiceProcess& GetServiceProcess();

// Puts `process` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedServiceProcessOverride {
 public:
  explicit ScopedServiceProcessOverride(ServiceProcess* process);
  ScopedServiceProcessOverride(const ScopedServiceProcessOverride&) = delete;
  ScopedServiceProcessOverride& operator=(const ScopedServiceProcessOverride&) =
      delete;
  ~ScopedServiceProcessOverride();

 private:
  ServiceProcess* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_SERVICE_PROCESS_H_
