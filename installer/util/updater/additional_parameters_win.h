#ifndef INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_WIN_H_
#define INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_WIN_H_

// The "ap" value in the running mode's ClientState key (HKLM for a
// system-level install, else HKCU; the 32-bit view, where the updater keeps
// it).

#include "installer/util/updater/additional_parameters.h"

namespace installer {

// Absent when the key or the string value cannot be read.
AdditionalParameters ReadAdditionalParameters();

// Writes the text (creating the key), or deletes the value when absent, a
// missing key or value counting as deleted. On failure sets the thread's last
// error to the Win32 result and returns false.
bool WriteAdditionalParameters(const AdditionalParameters& ap);

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_WIN_H_
