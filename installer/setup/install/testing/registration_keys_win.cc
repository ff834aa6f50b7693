#include "installer/setup/install/testing/registration_keys_win.h"

#include <windows.h>

#include "installer/setup/launch/machine_registration_win.h"

namespace installer::test_support {
namespace {

void RemoveMachineKeys() {
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, GetMediaPlayerShimKeyPath().c_str());
}

}  // namespace

RegistrationKeys::RegistrationKeys() { RemoveMachineKeys(); }

RegistrationKeys::~RegistrationKeys() { RemoveMachineKeys(); }

}  // namespace installer::test_support
