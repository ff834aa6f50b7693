#include "installer/setup/app_runtime/testing/fake_app_runtime_installer_win.h"

#include <cstdio>
#include <utility>

#include "installer/setup/app_runtime/app_install_abi_win.h"
#include "kit/string_conversions.h"

namespace installer::test_support {

class FakeAppRuntimeInstaller::Options : public AppInstallOptions {
 public:
  explicit Options(FakeAppRuntimeInstaller& fake) : fake_(fake) {}

  HRESULT SetInstallForAllUsers() override {
    return fake_.Record("SetInstallForAllUsers",
                        fake_.answers_.set_install_for_all_users);
  }

 private:
  FakeAppRuntimeInstaller& fake_;
};

class FakeAppRuntimeInstaller::Operation : public AppInstallOperation {
 public:
  explicit Operation(FakeAppRuntimeInstaller& fake) : fake_(fake) {}

  HRESULT PutCompleted(IUnknown* handler) override {
    const HRESULT result =
        fake_.Record("PutCompleted", fake_.answers_.put_completed);
    if (FAILED(result)) return result;
    fake_.handler_ = handler;
    if (fake_.answers_.answer_at_once)
      fake_.Answer(*fake_.answers_.answer_at_once);
    return result;
  }

  HRESULT GetResultProductIds(std::vector<std::wstring>* ids) override {
    const HRESULT result = fake_.Record("GetResultProductIds",
                                        fake_.answers_.get_result_product_ids);
    if (SUCCEEDED(result)) *ids = fake_.answers_.product_ids;
    return result;
  }

  HRESULT GetErrorCode(HRESULT* error_code) override {
    const HRESULT result =
        fake_.Record("GetErrorCode", fake_.answers_.get_error_code);
    if (SUCCEEDED(result)) *error_code = fake_.answers_.error_code;
    return result;
  }

 private:
  FakeAppRuntimeInstaller& fake_;
};

class FakeAppRuntimeInstaller::Manager : public AppInstallManager {
 public:
  explicit Manager(FakeAppRuntimeInstaller& fake) : fake_(fake) {}

  HRESULT StartProductInstall(
      const std::wstring& product_id, AppInstallOptions& /*options*/,
      std::unique_ptr<AppInstallOperation>* operation) override {
    const HRESULT result =
        fake_.Record("StartProductInstall " + kit::WideToUTF8(product_id),
                     fake_.answers_.start_product_install);
    if (SUCCEEDED(result)) *operation = std::make_unique<Operation>(fake_);
    return result;
  }

 private:
  FakeAppRuntimeInstaller& fake_;
};

FakeAppRuntimeInstaller::FakeAppRuntimeInstaller() = default;

FakeAppRuntimeInstaller::~FakeAppRuntimeInstaller() = default;

HRESULT FakeAppRuntimeInstaller::Answer(AsyncStatus status) {
  Microsoft::WRL::ComPtr<app_install_abi::AppInstallCompletedHandler> handler;
  HRESULT result = handler_->QueryInterface(
      app_install_abi::kAppInstallCompletedHandlerIid, &handler);
  if (FAILED(result)) return result;
  // OperationOf answers with this fake whatever it is given.
  result = handler->Invoke(nullptr, status);
  if (status != AsyncStatus::Started) handler_.Reset();
  return result;
}

HRESULT FakeAppRuntimeInstaller::ActivateManager(
    std::unique_ptr<AppInstallManager>* manager) {
  const HRESULT result = Record("ActivateManager", answers_.activate_manager);
  if (SUCCEEDED(result)) *manager = std::make_unique<Manager>(*this);
  return result;
}

HRESULT FakeAppRuntimeInstaller::ActivateOptions(
    std::unique_ptr<AppInstallOptions>* options) {
  const HRESULT result = Record("ActivateOptions", answers_.activate_options);
  if (SUCCEEDED(result)) *options = std::make_unique<Options>(*this);
  return result;
}

std::unique_ptr<AppInstallOperation> FakeAppRuntimeInstaller::OperationOf(
    IUnknown* /*operation*/) {
  return std::make_unique<Operation>(*this);
}

HRESULT FakeAppRuntimeInstaller::TryCreatePackageDependency(
    const std::wstring& package_family_name, uint64_t min_version,
    int32_t processor_architectures, int32_t lifetime_kind,
    const std::wstring& lifetime_artifact, int32_t options,
    std::wstring* dependency_id) {
  char version[24];
  std::snprintf(version, sizeof(version), "0x%016llx",
                static_cast<unsigned long long>(min_version));
  const HRESULT result =
      Record("TryCreatePackageDependency " +
                 kit::WideToUTF8(package_family_name) + " " + version +
                 " architectures=" + std::to_string(processor_architectures) +
                 " lifetime=" + std::to_string(lifetime_kind) + " " +
                 kit::WideToUTF8(lifetime_artifact) +
                 " options=" + std::to_string(options),
             answers_.try_create_package_dependency);
  if (SUCCEEDED(result)) *dependency_id = answers_.dependency_id;
  return result;
}

HRESULT FakeAppRuntimeInstaller::Record(const std::string& call,
                                        HRESULT result) {
  journal_.push_back(call);
  return result;
}

}  // namespace installer::test_support
