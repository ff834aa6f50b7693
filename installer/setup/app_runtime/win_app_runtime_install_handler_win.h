#ifndef INSTALLER_SETUP_APP_RUNTIME_WIN_APP_RUNTIME_INSTALL_HANDLER_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_WIN_APP_RUNTIME_INSTALL_HANDLER_WIN_H_

// The completed handler of the Store's Windows App Runtime install: it
// learns whether the install started and, when it did, ties the runtime to
// the new version directory with a package dependency.

#include <objidl.h>
#include <windows.h>

#include "installer/setup/app_runtime/app_install_abi_win.h"
#include "installer/setup/app_runtime/app_runtime_installer_win.h"
#include "installer/setup/app_runtime/saturating_ref_count.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace installer {

// The Store's machinery calls Invoke on a thread of its own, possibly after
// setup stopped waiting, so the handler is agile and holds its own handle of
// the waiting thread's event. It is created with one reference, which its
// creator releases; the last Release destroys it.
class WinAppRuntimeInstallHandler final
    : public app_install_abi::AppInstallCompletedHandler,
      public IAgileObject {
 public:
  // `installer` outlives the handler; `event` is signalled at the end of
  // every Invoke but the one that reports the install started.
  WinAppRuntimeInstallHandler(AppRuntimeInstaller& installer, bool system_level,
                              kit::PathName version_dir,
                              kit::OwnedHandle event);
  WinAppRuntimeInstallHandler(const WinAppRuntimeInstallHandler&) = delete;
  WinAppRuntimeInstallHandler& operator=(const WinAppRuntimeInstallHandler&) =
      delete;

  // How many handlers exist in the process. It stands for the module's
  // object count of a COM server; setup serves no COM class, so only tests
  // read it.
  static int LiveCount();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // Records the outcome in "Setup.Install.WinAppRuntime.WaitForStartInstall.
  // Result": S_OK when the completed operation holds the runtime's item,
  // E_FAIL when not, the failure of reading the results, or the operation's
  // own error code when it was cancelled or failed. On S_OK it creates the
  // package dependency, system-scoped for a system-level install.
  HRESULT STDMETHODCALLTYPE Invoke(IUnknown* operation,
                                   AsyncStatus status) override;

 private:
  ~WinAppRuntimeInstallHandler();

  HRESULT Outcome(AppInstallOperation& operation, AsyncStatus status) const;
  void CreateDependency() const;

  SaturatingRefCount references_;
  AppRuntimeInstaller& installer_;
  const bool system_level_;
  const kit::PathName version_dir_;
  const kit::OwnedHandle event_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_WIN_APP_RUNTIME_INSTALL_HANDLER_WIN_H_
