#include "installer/util/shell/testing/fake_association_registration_win.h"

namespace installer::test_support {

class FakeAssociationRegistrationApi::Registration
    : public AssociationRegistration {
 public:
  explicit Registration(FakeAssociationRegistrationApi* api) : api_(api) {}

  HRESULT QueryCurrentDefault(const std::wstring& name, AssociationKind kind,
                              std::wstring* prog_id) override {
    api_->queries_.push_back(name);
    const auto answer = api_->answers_.find({name, kind});
    if (answer == api_->answers_.end()) {
      return HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
    }
    if (SUCCEEDED(answer->second.first)) *prog_id = answer->second.second;
    return answer->second.first;
  }

 private:
  FakeAssociationRegistrationApi* const api_;
};

FakeAssociationRegistrationApi::FakeAssociationRegistrationApi() = default;
FakeAssociationRegistrationApi::~FakeAssociationRegistrationApi() = default;

void FakeAssociationRegistrationApi::SetAnswer(const std::wstring& name,
                                               AssociationKind kind,
                                               std::wstring prog_id) {
  answers_[{name, kind}] = {S_OK, std::move(prog_id)};
}

void FakeAssociationRegistrationApi::SetFailure(const std::wstring& name,
                                                AssociationKind kind,
                                                HRESULT result) {
  answers_[{name, kind}] = {result, std::wstring()};
}

void FakeAssociationRegistrationApi::Clear() {
  answers_.clear();
  queries_.clear();
  create_fails_ = false;
}

std::unique_ptr<AssociationRegistration>
FakeAssociationRegistrationApi::Create() {
  if (create_fails_) return nullptr;
  return std::make_unique<Registration>(this);
}

}  // namespace installer::test_support
