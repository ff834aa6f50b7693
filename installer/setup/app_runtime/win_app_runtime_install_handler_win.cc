#include "installer/setup/app_runtime/win_app_runtime_install_handler_win.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/setup/app_runtime/app_runtime_names.h"
#include "installer/setup/app_runtime/package_dependency_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/system_error.h"

namespace installer {
namespace {

std::atomic<int> g_live_handlers{0};

}  // namespace

WinAppRuntimeInstallHandler::WinAppRuntimeInstallHandler(
    AppRuntimeInstaller& installer, bool system_level,
    kit::PathName version_dir, kit::OwnedHandle event)
    : installer_(installer),
      system_level_(system_level),
      version_dir_(std::move(version_dir)),
      event_(std::move(event)) {
  g_live_handlers.fetch_add(1, std::memory_order_relaxed);
}

WinAppRuntimeInstallHandler::~WinAppRuntimeInstallHandler() {
  g_live_handlers.fetch_sub(1, std::memory_order_relaxed);
}

int WinAppRuntimeInstallHandler::LiveCount() {
  return g_live_handlers.load(std::memory_order_relaxed);
}

HRESULT WinAppRuntimeInstallHandler::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == __uuidof(IUnknown) ||
      iid == app_install_abi::kAppInstallCompletedHandlerIid) {
    *object = static_cast<app_install_abi::AppInstallCompletedHandler*>(this);
  } else if (iid == __uuidof(IAgileObject)) {
    *object = static_cast<IAgileObject*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG WinAppRuntimeInstallHandler::AddRef() {
  return static_cast<ULONG>(references_.Increment());
}

ULONG WinAppRuntimeInstallHandler::Release() {
  const int32_t left = references_.Decrement();
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT WinAppRuntimeInstallHandler::Invoke(IUnknown* operation,
                                            AsyncStatus status) {
  if (status == AsyncStatus::Started) return S_OK;
  const HRESULT outcome = Outcome(*installer_.OperationOf(operation), status);
  kit::RecordSparseHistogram(kWaitForStartInstallResultHistogram, outcome);
  if (outcome == S_OK) CreateDependency();
  ::SetEvent(event_.get());
  return S_OK;
}

HRESULT WinAppRuntimeInstallHandler::Outcome(AppInstallOperation& operation,
                                             AsyncStatus status) const {
  if (status == AsyncStatus::Completed) {
    std::vector<std::wstring> ids;
    const HRESULT result = operation.GetResultProductIds(&ids);
    if (FAILED(result)) {
      LOG(ERROR) << "Failed to get results from the async operation. Error: "
                 << kit::SystemErrorText(result);
      return result;
    }
    for (const std::wstring& id : ids) {
      if (id == kAppRuntimeProductId) {
        VLOG(1) << "Successfully started Windows App Runtime installation.";
        return S_OK;
      }
    }
    LOG(ERROR)
        << "The async operation completed but no matching install item was "
           "found.";
    return E_FAIL;
  }
  HRESULT error_code = E_FAIL;
  const HRESULT result = operation.GetErrorCode(&error_code);
  if (FAILED(result)) error_code = result;
  // A cancelled operation may report no error; it must still not count as
  // the install started.
  if (SUCCEEDED(error_code)) error_code = E_FAIL;
  LOG(ERROR) << "Failed to complete the async operation. Error: "
             << kit::SystemErrorText(error_code);
  return error_code;
}

void WinAppRuntimeInstallHandler::CreateDependency() const {
  const int32_t options =
      kDoNotVerifyDependencyResolution | (system_level_ ? kScopeIsSystem : 0);
  if (!CreatePackageDependencyForPath(installer_, kAppRuntimePackageFamilyName,
                                      kAppRuntimeMinVersion, version_dir_,
                                      options)) {
    LOG(ERROR) << "Failed to create package dependency for Windows App "
                  "Runtime.";
  }
}

}  // namespace installer
