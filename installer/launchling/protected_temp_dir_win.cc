#include "installer/launchling/protected_temp_dir_win.h"

#include <sddl.h>

#include "installer/launchling/bounded_text.h"

namespace launchling {
namespace {

// Ten random names make a collision with leftovers of earlier runs vanishingly
// unlikely; a directory that cannot be created ten times will not be created.
constexpr int kAttempts = 10;
constexpr size_t kRandomDigits = 5;
// The random digits, ".tmp", the final backslash and the NUL.
constexpr size_t kNameRoom = kRandomDigits + 4 + 1 + 1;

constexpr wchar_t kSddlPrefix[] =
    L"D:PAI(A;;FA;;;BA)(A;OIIOCI;GA;;;BA)(A;;FA;;;SY)(A;OIIOCI;GA;;;SY)"
    L"(A;OIIOCI;GA;;;CO)(A;;FA;;;";

// Appends five random upper-case hexadecimal digits and ".tmp" to `path`.
bool AppendRandomName(wchar_t* path, TempDirSystem& system) {
  unsigned char random[4];
  wchar_t digits[2 * sizeof(random) + 1];
  if (!system.GenerateRandom(random, sizeof(random)) ||
      !HexEncode(random, sizeof(random), digits, 2 * sizeof(random) + 1)) {
    return false;
  }
  digits[kRandomDigits] = L'\0';
  return BoundedAppend(path, kPathChars, digits) &&
         BoundedAppend(path, kPathChars, L".tmp");
}

}  // namespace

bool FormatTempDirSddl(const wchar_t* owner_sid, wchar_t* buffer, size_t size) {
  if (BoundedCopy(buffer, size, kSddlPrefix) &&
      BoundedAppend(buffer, size, owner_sid) &&
      BoundedAppend(buffer, size, L")")) {
    return true;
  }
  if (size > 0) buffer[0] = L'\0';
  return false;
}

bool BuildTempDirSecurityDescriptor(const wchar_t* base_dir,
                                    PSECURITY_DESCRIPTOR* descriptor,
                                    TempDirSystem& system) {
  *descriptor = nullptr;
  DWORD flags = 0;
  if (!system.GetVolumeFlags(base_dir, &flags) ||
      !(flags & FILE_PERSISTENT_ACLS)) {
    return true;
  }
  wchar_t* owner_sid = nullptr;
  if (!system.GetProcessOwnerSid(&owner_sid)) return false;
  wchar_t sddl[kSddlChars];
  const bool formatted = FormatTempDirSddl(owner_sid, sddl, kSddlChars);
  ::LocalFree(owner_sid);
  if (!formatted) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
             sddl, SDDL_REVISION_1, descriptor, nullptr) != FALSE;
}

bool CreateProtectedTempDir(const wchar_t* base_dir, wchar_t* path,
                            ExitResult* result, TempDirSystem& system) {
  *result = {kPathTooLong, 0};
  if (!BoundedCopy(path, kPathChars, base_dir) ||
      !BoundedAppend(path, kPathChars, L"CR_") ||
      kPathChars - BoundedLength(path, kPathChars) < kNameRoom) {
    path[0] = L'\0';
    return false;
  }
  const size_t name_start = BoundedLength(path, kPathChars);

  PSECURITY_DESCRIPTOR descriptor;
  if (!BuildTempDirSecurityDescriptor(base_dir, &descriptor, system)) {
    *result = {kTempDirSecurityFailed, ::GetLastError()};
    path[0] = L'\0';
    return false;
  }
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};

  // A failed draw counts as a failed attempt like a name that is taken.
  *result = {kTempDirCreationFailed, 0};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    path[name_start] = L'\0';
    if (AppendRandomName(path, system) &&
        system.MakeDirectory(path, descriptor ? &attributes : nullptr)) {
      BoundedAppend(path, kPathChars, L"\\");
      *result = {0, 0};
      break;
    }
  }
  if (descriptor) ::LocalFree(descriptor);
  if (!result->succeeded()) path[0] = L'\0';
  return result->succeeded();
}

}  // namespace launchling
