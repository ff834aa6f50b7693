#ifndef INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_VERSION_H_
#define INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_VERSION_H_

// Test support: what the stand-in browser, its version resource and the code
// and scripts that prepare it share: the places of the version in its file
// and the variable that tells a starter's environment apart.

// The version follows this text in the stand-in's file, up to a NUL.
#define KESTRAV_STAND_IN_VERSION_MARKER "KESTRAV-STAND-IN-VERSION:"

// The "FileVersion" text of the stand-in's version resource as built (UTF-16
// in the file). Preparers write the version over it, padded with NULs, so
// the version must not be longer than this text.
#define KESTRAV_STAND_IN_FILE_VERSION_PLACEHOLDER \
  "KESTRAV-STAND-IN-FILE-VERSION-PLACEHOLDER"

#ifndef RC_INVOKED

#include <cstddef>

namespace installer::test_support {

// The bytes the marker and the version share, the version's NUL included.
inline constexpr size_t kStandInVersionSize = 64;

// A variable a test sets in its own environment: the stand-in records
// whether it sees it, which it does only when started with its starter's
// environment rather than the user's own.
inline constexpr wchar_t kStandInStartersVariable[] =
    L"KESTRAV_STAND_IN_STARTERS_MARK";

}  // namespace installer::test_support

#endif  // RC_INVOKED

#endif  // INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_VERSION_H_
