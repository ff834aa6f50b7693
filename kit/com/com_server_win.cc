#include "kit/com/com_server_win.h"

namespace kit {
namespace {

class SystemComServer : public ComServer {
 public:
  HRESULT InitializeSecurity(PSECURITY_DESCRIPTOR descriptor,
                             DWORD authentication_level,
                             DWORD impersonation_level,
                             DWORD capabilities) override {
    return ::CoInitializeSecurity(descriptor, -1, nullptr, nullptr,
                                  authentication_level, impersonation_level,
                                  nullptr, capabilities, nullptr);
  }
  HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context,
                              DWORD flags, DWORD* cookie) override {
    return ::CoRegisterClassObject(clsid, factory, context, flags, cookie);
  }
  HRESULT ResumeClassObjects() override { return ::CoResumeClassObjects(); }
  HRESULT RevokeClassObject(DWORD cookie) override {
    return ::CoRevokeClassObject(cookie);
  }
  ULONG AddRefServerProcess() override { return ::CoAddRefServerProcess(); }
  ULONG ReleaseServerProcess() override { return ::CoReleaseServerProcess(); }
};

}  // namespace

ComServer& GetSystemComServer() {
  static SystemComServer server;
  return server;
}

}  // namespace kit
