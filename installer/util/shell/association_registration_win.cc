#include "installer/util/shell/association_registration_win.h"

// shobjidl.h and objbase.h need the types of windows.h.
#include <objbase.h>
#include <shobjidl.h>

namespace installer {
namespace {

class ShellAssociationRegistration : public AssociationRegistration {
 public:
  explicit ShellAssociationRegistration(
      IApplicationAssociationRegistration* registration)
      : registration_(registration) {}
  ShellAssociationRegistration(const ShellAssociationRegistration&) = delete;
  ShellAssociationRegistration& operator=(const ShellAssociationRegistration&) =
      delete;
  ~ShellAssociationRegistration() override { registration_->Release(); }

  HRESULT QueryCurrentDefault(const std::wstring& name, AssociationKind kind,
                              std::wstring* prog_id) override {
    wchar_t* answer = nullptr;
    const HRESULT result = registration_->QueryCurrentDefault(
        name.c_str(),
        kind == AssociationKind::UrlProtocol ? AT_URLPROTOCOL
                                             : AT_FILEEXTENSION,
        AL_EFFECTIVE, &answer);
    if (SUCCEEDED(result) && answer) prog_id->assign(answer);
    ::CoTaskMemFree(answer);
    return result;
  }

 private:
  IApplicationAssociationRegistration* const registration_;
};

class ShellAssociationRegistrationApi : public AssociationRegistrationApi {
 public:
  std::unique_ptr<AssociationRegistration> Create() override {
    IApplicationAssociationRegistration* registration = nullptr;
    if (FAILED(::SHCreateAssociationRegistration(
            IID_IApplicationAssociationRegistration,
            reinterpret_cast<void**>(&registration))) ||
        !registration) {
      return nullptr;
    }
    return std::make_unique<ShellAssociationRegistration>(registration);
  }
};

AssociationRegistrationApi* g_association_registration_api_override = nullptr;

}  // namespace

AssociationRegistrationApi& GetAssociationRegistrationApi() {
  static ShellAssociationRegistrationApi* shell =
      new ShellAssociationRegistrationApi();
  return g_association_registration_api_override
             ? *g_association_registration_api_override
             : *shell;
}

ScopedAssociationRegistrationApiOverride::
    ScopedAssociationRegistrationApiOverride(AssociationRegistrationApi* api)
    : previous_(g_association_registration_api_override) {
  g_association_registration_api_override = api;
}

ScopedAssociationRegistrationApiOverride::
    ~ScopedAssociationRegistrationApiOverride() {
  g_association_registration_api_override = previous_;
}

}  // namespace installer
