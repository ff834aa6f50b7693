#include "installer/setup/new_version/testing/registration_keys_win.h"

#include <windows.h>

#include "installer/setup/launch/machine_registration_win.h"

namespace installer::test_support {

RegistrationKeys::RegistrationKeys()
    : machine_keys_{GetMediaPlayerShimKeyPath(), GetEventLogProviderKeyPath()} {
  RemoveMachineKeys();
}

RegistrationKeys::~RegistrationKeys() { RemoveMachineKeys(); }

void RegistrationKeys::RemoveMachineKeys() const {
  for (const std::wstring& key : machine_keys_) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  }
}

}  // namespace installer::test_support
