#ifndef INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_INSTALLER_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_INSTALLER_WIN_H_

// The Store's install control and the package-dependency functions as a
// seam: Wine registers none of the Store's classes and lacks the
// dependency functions, so tests use a recording fake
// (testing/fake_app_runtime_installer.h). Each object holds the Windows
// Runtime reference it stands for and releases it when it goes; each call
// returns the HRESULT of its first failing system call and leaves its out
// value alone on failure.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace installer {

// An AppInstallOptions instance.
class AppInstallOptions {
 public:
  virtual ~AppInstallOptions() = default;

  // QueryInterface for IAppInstallOptions2, then its
  // put_InstallForAllUsers(true).
  virtual HRESULT SetInstallForAllUsers() = 0;
};

// An IAsyncOperation<IVectorView<AppInstallItem*>*> of the Store.
class AppInstallOperation {
 public:
  virtual ~AppInstallOperation() = default;

  // IAsyncOperation::put_Completed of `handler`, which answers QueryInterface
  // for the operation's completed handler; the operation takes references
  // of its own on it.
  virtual HRESULT PutCompleted(IUnknown* handler) = 0;
  // IAsyncOperation::GetResults, then the vector's get_Size and, for each
  // item in order, GetAt and IAppInstallItem::get_ProductId.
  virtual HRESULT GetResultProductIds(std::vector<std::wstring>* ids) = 0;
  // QueryInterface for IAsyncInfo, then its get_ErrorCode.
  virtual HRESULT GetErrorCode(HRESULT* error_code) = 0;
};

// An AppInstallManager's IAppInstallManager6.
class AppInstallManager {
 public:
  virtual ~AppInstallManager() = default;

  // StartProductInstallAsync of `product_id` with `options` and no flight
  // id, client id or correlation vector.
  virtual HRESULT StartProductInstall(
      const std::wstring& product_id, AppInstallOptions& options,
      std::unique_ptr<AppInstallOperation>* operation) = 0;
};

// combase's Windows Runtime functions are looked up at the first
// activation; without them it fails with
// HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND).
class AppRuntimeInstaller {
 public:
  virtual ~AppRuntimeInstaller() = default;

  // RoActivateInstance of "Windows.ApplicationModel.Store.Preview.
  // InstallControl.AppInstallManager", then QueryInterface for
  // IAppInstallManager6.
  virtual HRESULT ActivateManager(
      std::unique_ptr<AppInstallManager>* manager) = 0;
  // RoActivateInstance of "Windows.ApplicationModel.Store.Preview.
  // InstallControl.AppInstallOptions".
  virtual HRESULT ActivateOptions(
      std::unique_ptr<AppInstallOptions>* options) = 0;
  // The operation that the Store hands the completed handler's Invoke,
  // with a reference of its own.
  virtual std::unique_ptr<AppInstallOperation> OperationOf(
      IUnknown* operation) = 0;
  // kernelbase's TryCreatePackageDependency for the current user. It is
  // looked up at the first call together with AddPackageDependency and
  // DeletePackageDependency; when one of them is missing, every call fails
  // with HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND).
  virtual HRESULT TryCreatePackageDependency(
      const std::wstring& package_family_name, uint64_t min_version,
      int32_t processor_architectures, int32_t lifetime_kind,
      const std::wstring& lifetime_artifact, int32_t options,
      std::wstring* dependency_id) = 0;
};

// The system's own, for the life of the process. Its calls need COM
// initialised on the calling thread, but OperationOf's results serve any.
AppRuntimeInstaller& GetSystemAppRuntimeInstaller();

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_INSTALLER_WIN_H_
