#include "installer/launchling/temp_dir_system_win.h"

#include "installer/launchling/exit_result_win.h"
#include "installer/launchling/process_owner_sid_win.h"

// advapi32's cryptographic random source, exported under its ordinal-era name;
// the mingw-w64 headers declare it only through a macro of another name.
extern "C" __declspec(dllimport) BOOLEAN WINAPI
    SystemFunction036(PVOID buffer, ULONG length);

namespace launchling {

bool SystemTempDirSystem::GenerateRandom(void* buffer, ULONG size) {
  return ::SystemFunction036(buffer, size) != FALSE;
}

bool SystemTempDirSystem::GetVolumeFlags(const wchar_t* path, DWORD* flags) {
  wchar_t volume[kPathChars];
  return ::GetVolumePathNameW(path, volume, kPathChars) &&
         ::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, flags,
                                 nullptr, 0);
}

bool SystemTempDirSystem::GetProcessOwnerSid(wchar_t** sid_text) {
  return launchling::GetProcessOwnerSid(sid_text);
}

bool SystemTempDirSystem::MakeDirectory(const wchar_t* path,
                                        SECURITY_ATTRIBUTES* attributes) {
  return ::CreateDirectoryW(path, attributes) != FALSE;
}

}  // namespace launchling
