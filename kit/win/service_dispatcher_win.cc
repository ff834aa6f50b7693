#include "kit/win/service_dispatcher.h"

namespace kit {
namespace {

class SystemServiceDispatcher : public ServiceDispatcher {
 public:
  BOOL StartDispatcher(const wchar_t* service_name,
                       LPSERVICE_MAIN_FUNCTIONW service_main) override {
    // The table's entries are not written through; the API's are not const.
    const SERVICE_TABLE_ENTRYW table[] = {
        {const_cast<wchar_t*>(service_name), service_main}, {nullptr, nullptr}};
    return ::StartServiceCtrlDispatcherW(table);
  }
  SERVICE_STATUS_HANDLE RegisterControlHandler(
      const wchar_t* service_name, LPHANDLER_FUNCTION handler) override {
    return ::RegisterServiceCtrlHandlerW(service_name, handler);
  }
  BOOL SetStatus(SERVICE_STATUS_HANDLE handle,
                 const SERVICE_STATUS& status) override {
    SERVICE_STATUS copy = status;
    return ::SetServiceStatus(handle, &copy);
  }
};

}  // namespace

ServiceDispatcher& GetSystemServiceDispatcher() {
  static SystemServiceDispatcher dispatcher;
  return dispatcher;
}

}  // namespace kit
