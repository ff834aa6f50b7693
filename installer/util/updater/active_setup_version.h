#ifndef INSTALLER_UTIL_UPDATER_ACTIVE_SETUP_VERSION_H_
#define INSTALLER_UTIL_UPDATER_ACTIVE_SETUP_VERSION_H_

// The next "Version" text of the product's Active Setup component, from the
// one found in the registry, which anyone may have written. Platform-free.

#include <cstdint>
#include <string>

namespace installer {

enum class ActiveSetupOperation : int32_t {
  UPDATE = 0,
  UPDATE_AND_BUMP_SELECTIVE_TRIGGER = 1,
};

// Four comma-separated decimal components with the major one set to 43. An
// older or unreadable major starts the rest afresh at 0; otherwise the
// selective-trigger component (the third) is raised by one for the bump and
// kept for a plain update. Never fails: a broken value is repaired.
std::wstring ComputeActiveSetupVersion(const std::wstring& existing,
                                       ActiveSetupOperation operation);

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_ACTIVE_SETUP_VERSION_H_
