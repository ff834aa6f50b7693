#include "kit/com/testing/fake_com_server_win.h"

#include <sddl.h>

namespace kit::test_support {

FakeComServer::~FakeComServer() {
  for (auto& [cookie, registration] : registrations_) {
    registration.factory->Release();
  }
}

HRESULT FakeComServer::InitializeSecurity(PSECURITY_DESCRIPTOR descriptor,
                                          DWORD authentication_level,
                                          DWORD impersonation_level,
                                          DWORD capabilities) {
  Security security{.authentication_level = authentication_level,
                    .impersonation_level = impersonation_level,
                    .capabilities = capabilities};
  wchar_t* sddl = nullptr;
  if (descriptor &&
      ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1,
          OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
              DACL_SECURITY_INFORMATION,
          &sddl, nullptr)) {
    security.sddl = sddl;
    ::LocalFree(sddl);
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  security_calls_.push_back(security);
  return security_result_;
}

HRESULT FakeComServer::RegisterClassObject(REFCLSID clsid, IUnknown* factory,
                                           DWORD context, DWORD flags,
                                           DWORD* cookie) {
  if (FAILED(register_result_)) return register_result_;
  factory->AddRef();
  const std::lock_guard<std::mutex> lock(mutex_);
  *cookie = next_cookie_++;
  registrations_[*cookie] = {clsid, factory, context, flags};
  return S_OK;
}

HRESULT FakeComServer::ResumeClassObjects() {
  if (FAILED(resume_result_)) return resume_result_;
  if (resume_observer_) resume_observer_();
  return S_OK;
}

HRESULT FakeComServer::RevokeClassObject(DWORD cookie) {
  IUnknown* factory = nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++revoke_calls_;
    const auto it = registrations_.find(cookie);
    if (it == registrations_.end()) return CO_E_OBJNOTREG;
    factory = it->second.factory;
    registrations_.erase(it);
  }
  factory->Release();
  return S_OK;
}

ULONG FakeComServer::AddRefServerProcess() { return ++server_references_; }

ULONG FakeComServer::ReleaseServerProcess() { return --server_references_; }

std::vector<FakeComServer::Security> FakeComServer::security_calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return security_calls_;
}

std::map<DWORD, FakeComServer::Registration> FakeComServer::registrations()
    const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return registrations_;
}

int FakeComServer::revoke_calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return revoke_calls_;
}

}  // namespace kit::test_support
