#ifndef KIT_COM_TESTING_FAKE_COM_SERVER_WIN_H_
#define KIT_COM_TESTING_FAKE_COM_SERVER_WIN_H_

// A COM server seam for tests: it keeps the security it was given and the
// class objects registered, counts server references as COM does, and fails
// a call when a test asks.

#include <objbase.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "kit/com/com_server_win.h"

namespace kit::test_support {

class FakeComServer : public ComServer {
 public:
  // What CoInitializeSecurity was given; the descriptor is copied out as
  // SDDL text while the call runs.
  struct Security {
    std::wstring sddl;
    DWORD authentication_level = 0;
    DWORD impersonation_level = 0;
    DWORD capabilities = 0;
  };
  struct Registration {
    CLSID clsid;
    IUnknown* factory;
    DWORD context;
    DWORD flags;
  };

  ~FakeComServer() override;

  // The results the calls give; S_OK by default.
  void set_security_result(HRESULT result) { security_result_ = result; }
  void set_register_result(HRESULT result) { register_result_ = result; }
  void set_resume_result(HRESULT result) { resume_result_ = result; }
  // Runs on the server's thread right after its class objects are resumed.
  void set_resume_observer(std::function<void()> observer) {
    resume_observer_ = std::move(observer);
  }

  HRESULT InitializeSecurity(PSECURITY_DESCRIPTOR descriptor,
                             DWORD authentication_level,
                             DWORD impersonation_level,
                             DWORD capabilities) override;
  HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context,
                              DWORD flags, DWORD* cookie) override;
  HRESULT ResumeClassObjects() override;
  HRESULT RevokeClassObject(DWORD cookie) override;
  ULONG AddRefServerProcess() override;
  ULONG ReleaseServerProcess() override;

  std::vector<Security> security_calls() const;
  // The class objects registered and not revoked, by cookie; each holds a
  // reference, as COM's table does.
  std::map<DWORD, Registration> registrations() const;
  int revoke_calls() const;
  ULONG server_references() const { return server_references_; }

 private:
  HRESULT security_result_ = S_OK;
  HRESULT register_result_ = S_OK;
  HRESULT resume_result_ = S_OK;
  std::function<void()> resume_observer_;

  mutable std::mutex mutex_;
  std::vector<Security> security_calls_;
  std::map<DWORD, Registration> registrations_;
  DWORD next_cookie_ = 1;
  int revoke_calls_ = 0;
  std::atomic<ULONG> server_references_{0};
};

}  // namespace kit::test_support

#endif  // KIT_COM_TESTING_FAKE_COM_SERVER_WIN_H_
