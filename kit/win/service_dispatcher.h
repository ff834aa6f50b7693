#ifndef KIT_WIN_SERVICE_DISPATCHER_H_
#define KIT_WIN_SERVICE_DISPATCHER_H_

// The service side of the Service Control Manager as a seam: a service
// process hands its main thread to the dispatcher, registers its control
// handler and reports its status. Wine never delivers a shutdown and runs the
// dispatcher only under its own manager, so tests drive a fake.

#include <windows.h>

namespace kit {

// The calls a service process makes, with the Win32 contract: FALSE or a null
// handle means failure, and the thread's last error tells why.
class ServiceDispatcher {
 public:
  virtual ~ServiceDispatcher() = default;

  // StartServiceCtrlDispatcherW with one entry, `service_main` for
  // `service_name`: runs the handlers on the calling thread and returns once
  // the service has stopped.
  virtual BOOL StartDispatcher(const wchar_t* service_name,
                               LPSERVICE_MAIN_FUNCTIONW service_main) = 0;
  // RegisterServiceCtrlHandlerW.
  virtual SERVICE_STATUS_HANDLE RegisterControlHandler(
      const wchar_t* service_name, LPHANDLER_FUNCTION handler) = 0;
  // SetServiceStatus.
  virtual BOOL SetStatus(SERVICE_STATUS_HANDLE handle,
                         const SERVICE_STATUS& status) = 0;
};

// The system's dispatcher.
ServiceDispatcher& GetSystemServiceDispatcher();

}  // namespace kit

#endif  // KIT_WIN_SERVICE_DISPATCHER_H_
