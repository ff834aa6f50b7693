#ifndef INSTALLER_SETUP_APP_RUNTIME_TESTING_FAKE_APP_RUNTIME_INSTALLER_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_TESTING_FAKE_APP_RUNTIME_INSTALLER_WIN_H_

// A Store and package manager that record every call in a journal, fail the
// calls a test names and answer the completed handler when the test says.

#include <asyncinfo.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/app_runtime/app_runtime_installer_win.h"

namespace installer::test_support {

class FakeAppRuntimeInstaller : public AppRuntimeInstaller {
 public:
  // What each call answers; every result is S_OK unless a test sets it.
  struct Answers {
    HRESULT activate_manager = S_OK;
    HRESULT activate_options = S_OK;
    HRESULT set_install_for_all_users = S_OK;
    HRESULT start_product_install = S_OK;
    HRESULT put_completed = S_OK;
    HRESULT get_result_product_ids = S_OK;
    std::vector<std::wstring> product_ids;
    HRESULT get_error_code = S_OK;
    HRESULT error_code = S_OK;
    HRESULT try_create_package_dependency = S_OK;
    std::wstring dependency_id = L"dependency";
    // When set, put_Completed calls the handler's Invoke with this status
    // at once, as the Store does with an operation already settled; when
    // not, the handler waits for Answer.
    std::optional<AsyncStatus> answer_at_once;
  };

  FakeAppRuntimeInstaller();
  ~FakeAppRuntimeInstaller() override;

  Answers& answers() { return answers_; }
  // One entry per call, such as "ActivateManager", "StartProductInstall
  // 9NRZT3Q9R3DL" or "TryCreatePackageDependency <family> 0x...".
  const std::vector<std::string>& journal() const { return journal_; }
  bool holds_handler() const { return handler_ != nullptr; }

  // Calls the held handler's Invoke with `status` and, unless the status is
  // Started, releases it as the Store does once the operation is settled.
  HRESULT Answer(AsyncStatus status);

  HRESULT ActivateManager(std::unique_ptr<AppInstallManager>* manager) override;
  HRESULT ActivateOptions(std::unique_ptr<AppInstallOptions>* options) override;
  std::unique_ptr<AppInstallOperation> OperationOf(
      IUnknown* operation) override;
  HRESULT TryCreatePackageDependency(const std::wstring& package_family_name,
                                     uint64_t min_version,
                                     int32_t processor_architectures,
                                     int32_t lifetime_kind,
                                     const std::wstring& lifetime_artifact,
                                     int32_t options,
                                     std::wstring* dependency_id) override;

 private:
  class Options;
  class Operation;
  class Manager;

  HRESULT Record(const std::string& call, HRESULT result);

  Answers answers_;
  std::vector<std::string> journal_;
  Microsoft::WRL::ComPtr<IUnknown> handler_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_APP_RUNTIME_TESTING_FAKE_APP_RUNTIME_INSTALLER_WIN_H_
