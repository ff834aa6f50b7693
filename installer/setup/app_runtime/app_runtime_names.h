#ifndef INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_NAMES_H_
#define INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_NAMES_H_

// The Windows App Runtime as the Store and the package manager know it, and
// the histograms in which setup's request for it is counted.

#include <cstdint>

namespace installer {

inline constexpr wchar_t kAppRuntimeProductId[] = L"9NRZT3Q9R3DL";
inline constexpr wchar_t kAppRuntimePackageFamilyName[] =
    L"Microsoft.WindowsAppRuntime.2_8wekyb3d8bbwe";
// 2.0.1.0 as a PACKAGE_VERSION.
inline constexpr uint64_t kAppRuntimeMinVersion = 0x0002000000010000;

// Sparse histograms of the HRESULT of each step.
inline constexpr char kActivateManagerResultHistogram[] =
    "Setup.Install.WinAppRuntime.ActivateManager.Result";
inline constexpr char kActivateOptionsResultHistogram[] =
    "Setup.Install.WinAppRuntime.ActivateOptions.Result";
inline constexpr char kStartInstallResultHistogram[] =
    "Setup.Install.WinAppRuntime.StartInstall.Result";
inline constexpr char kWaitForStartInstallResultHistogram[] =
    "Setup.Install.WinAppRuntime.WaitForStartInstall.Result";
// Milliseconds that setup waited for the Store's answer.
inline constexpr char kWaitForStartInstallTimingHistogram[] =
    "Setup.Install.WinAppRuntime.WaitForStartInstall.TimingMs";

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_APP_RUNTIME_NAMES_H_
