#ifndef KIT_COM_COM_SERVER_WIN_H_
#define KIT_COM_COM_SERVER_WIN_H_

// The calls of an out-of-process COM server, as a seam: its process-wide
// security, the registration of its class objects and the count of what
// keeps it alive. Wine enforces no access list and a process sets its COM
// security only once, so tests of a server's start and end use a fake.

#include <objbase.h>

namespace kit {

class ComServer {
 public:
  virtual ~ComServer() = default;

  // CoInitializeSecurity with `descriptor` (absolute form) as the access
  // permissions, authentication services chosen by COM (-1), no reserved
  // values and no authentication list.
  virtual HRESULT InitializeSecurity(PSECURITY_DESCRIPTOR descriptor,
                                     DWORD authentication_level,
                                     DWORD impersonation_level,
                                     DWORD capabilities) = 0;
  // CoRegisterClassObject.
  virtual HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* factory,
                                      DWORD context, DWORD flags,
                                      DWORD* cookie) = 0;
  // CoResumeClassObjects.
  virtual HRESULT ResumeClassObjects() = 0;
  // CoRevokeClassObject.
  virtual HRESULT RevokeClassObject(DWORD cookie) = 0;
  // CoAddRefServerProcess and CoReleaseServerProcess: the new count. At 0 COM
  // suspends the class objects, so that no activation lands while the
  // server ends.
  virtual ULONG AddRefServerProcess() = 0;
  virtual ULONG ReleaseServerProcess() = 0;
};

// The system's.
ComServer& GetSystemComServer();

}  // namespace kit

#endif  // KIT_COM_COM_SERVER_WIN_H_
