#ifndef INSTALLER_LAUNCHLING_BOOTSTRAP_CONFIGURATION_WIN_H_
#define INSTALLER_LAUNCHLING_BOOTSTRAP_CONFIGURATION_WIN_H_

// What one bootstrap run is asked to do: read from the program's own image, the
// command line, one environment variable and one registry value.

#include <windows.h>

namespace launchling {

// The updater app GUIDs of the four install modes; each names the ClientState
// key that receives the run's values.
inline constexpr wchar_t kStableAppGuid[] =
    L"{AB3E02AE-6B57-4964-9386-FD93D824BB7A}";
inline constexpr wchar_t kBetaAppGuid[] =
    L"{B6278743-1F2D-442E-B080-544568318C31}";
inline constexpr wchar_t kDevAppGuid[] =
    L"{CCF8A632-1CDF-4209-903A-452F5EAE355A}";
inline constexpr wchar_t kNightlyAppGuid[] =
    L"{771FB3FE-291C-402D-91F2-CB8F06BA3D8B}";

struct BootstrapConfiguration {
  BootstrapConfiguration() = default;
  BootstrapConfiguration(const BootstrapConfiguration&) = delete;
  BootstrapConfiguration& operator=(const BootstrapConfiguration&) = delete;
  ~BootstrapConfiguration();

  // Resets every field, then fills it from `module`'s RCDATA resource 1, the
  // cleanup value and `command_line` (the process's raw command line). False
  // only when the command line cannot be split; the reason is then the
  // thread's last error.
  bool Initialize(HMODULE module, const wchar_t* command_line);

  // The version a differential payload was built against, pointing into the
  // image's RCDATA resource 1; null for a full payload.
  const wchar_t* previous_version = nullptr;
  // CommandLineToArgvW's vector, released with LocalFree.
  wchar_t** arguments = nullptr;
  const wchar_t* app_guid = kStableAppGuid;
  // Kept verbatim to be passed on to `setup`.
  const wchar_t* command_line = nullptr;
  int argument_count = 0;
  // HKLM instead of HKCU for the ClientState key.
  bool system_level = false;
  // An obsolete switch: nothing is to be done.
  bool skip_install = false;
  // `setup` and the temporary directory are deleted at the end.
  bool cleanup = true;
};

// Keeps `command_line`, splits it and reads its switches (after the program
// name; whole, without case, with two dashes or one): "system-level", the
// channels "tresk-beta", "tresk-dev" and "tresk-sxs" (the last one given
// wins), and "cleanup" and "tresk-frame", which skip the install. Without
// "system-level", the environment variable "OrvaneSoftwareUpdateIsMachine"
// holding exactly "1" selects the system level. False when CommandLineToArgvW
// fails.
bool ParseBootstrapCommandLine(BootstrapConfiguration* configuration,
                               const wchar_t* command_line);

// The previous version held by RCDATA resource 1 of `size` bytes at `data`: a
// wide text whose size is not zero and even and whose last two bytes are zero;
// else null.
const wchar_t* PreviousVersionFromResource(const void* data, DWORD size);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_BOOTSTRAP_CONFIGURATION_WIN_H_
