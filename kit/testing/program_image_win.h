#ifndef KIT_TESTING_PROGRAM_IMAGE_WIN_H_
#define KIT_TESTING_PROGRAM_IMAGE_WIN_H_

// Test support: what a built program's image says of the way it runs.

#include <windows.h>

#include "kit/path_name.h"

namespace kit::test_support {

// The subsystem in the image's optional header (IMAGE_SUBSYSTEM_WINDOWS_GUI
// for a program that opens no console), read with the image mapped as data;
// 0 when it cannot be mapped.
WORD ImageSubsystem(const PathName& program);

}  // namespace kit::test_support

#endif  // KIT_TESTING_PROGRAM_IMAGE_WIN_H_
