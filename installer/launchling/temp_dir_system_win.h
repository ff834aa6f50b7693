#ifndef INSTALLER_LAUNCHLING_TEMP_DIR_SYSTEM_WIN_H_
#define INSTALLER_LAUNCHLING_TEMP_DIR_SYSTEM_WIN_H_

// The system calls behind the protected temporary directory that tests must
// steer: the random source (to force collisions), the volume's flags (a volume
// without ACLs), the owner SID lookup (to see that it is skipped) and the
// directory's creation (to see the descriptor it is given).

#include <windows.h>

namespace launchling {

class TempDirSystem {
 public:
  // SystemFunction036 (RtlGenRandom): fills `buffer`; false when the source
  // fails.
  virtual bool GenerateRandom(void* buffer, ULONG size) = 0;
  // GetVolumePathNameW (260 characters) of `path`, then GetVolumeInformationW
  // of that volume: its file system flags; false when either call fails.
  virtual bool GetVolumeFlags(const wchar_t* path, DWORD* flags) = 0;
  // GetProcessOwnerSid: the owner SID of the process token as SDDL text,
  // released with LocalFree; false with the failing call's last error.
  virtual bool GetProcessOwnerSid(wchar_t** sid_text) = 0;
  // CreateDirectoryW of `path` with `attributes` (null for the default
  // security); false with the thread's last error.
  virtual bool MakeDirectory(const wchar_t* path,
                             SECURITY_ATTRIBUTES* attributes) = 0;

 protected:
  ~TempDirSystem() = default;
};

class SystemTempDirSystem final : public TempDirSystem {
 public:
  bool GenerateRandom(void* buffer, ULONG size) override;
  bool GetVolumeFlags(const wchar_t* path, DWORD* flags) override;
  bool GetProcessOwnerSid(wchar_t** sid_text) override;
  bool MakeDirectory(const wchar_t* path,
                     SECURITY_ATTRIBUTES* attributes) override;
};

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_TEMP_DIR_SYSTEM_WIN_H_
