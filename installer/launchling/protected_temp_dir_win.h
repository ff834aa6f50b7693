#ifndef INSTALLER_LAUNCHLING_PROTECTED_TEMP_DIR_WIN_H_
#define INSTALLER_LAUNCHLING_PROTECTED_TEMP_DIR_WIN_H_

// The private directory beside `launchling` that `setup` is written into: a
// random "CR_xxxxx.tmp" name and, on volumes that keep ACLs, a protected DACL
// that admits only Administrators, SYSTEM and the process's owner.

#include <stddef.h>
#include <windows.h>

#include "installer/launchling/exit_result_win.h"
#include "installer/launchling/temp_dir_system_win.h"

namespace launchling {

// The size of the SDDL text buffer in characters, NUL included.
inline constexpr size_t kSddlChars = 300;

// The directory's DACL as SDDL text for `owner_sid`: full access to the
// directory itself for Administrators, SYSTEM and the owner; generic all on
// what is created inside for Administrators, SYSTEM and each object's creator;
// protected from the parent's ACEs. False, with `buffer` empty, when it does
// not fit `size` characters.
bool FormatTempDirSddl(const wchar_t* owner_sid, wchar_t* buffer, size_t size);

// The directory's security descriptor for `base_dir`'s volume, released with
// LocalFree. True with none (and no owner lookup) when the volume keeps no
// persistent ACLs or its flags cannot be read; false, with the failing call's
// error as the thread's last error, when one is needed and cannot be built.
bool BuildTempDirSecurityDescriptor(const wchar_t* base_dir,
                                    PSECURITY_DESCRIPTOR* descriptor,
                                    TempDirSystem& system);

// Creates "CR_" + five random upper-case hexadecimal digits + ".tmp" in
// `base_dir` (which ends with a backslash), trying ten names. True with the
// path, ending with a backslash, in `path` (kPathChars) and {0, 0} in
// `*result`. Otherwise `path` is empty, nothing was created and `*result` is
// {108, 0} when the name cannot fit, {117, error} when the descriptor cannot
// be built or {109, 0} when every name failed.
bool CreateProtectedTempDir(const wchar_t* base_dir, wchar_t* path,
                            ExitResult* result, TempDirSystem& system);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_PROTECTED_TEMP_DIR_WIN_H_
