#include <windows.h>

#include <string>

#include "installer/setup/unpack/testing/user_level_state_test.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {

UserLevelStateTest::UserLevelStateTest() = default;
UserLevelStateTest::~UserLevelStateTest() = default;

void UserLevelStateTest::SetUp() {
  overrides_ = OverrideInstallRoots(scratch_);
  InitialPreferences preferences;
  InstallationState installation_state;
  installation_state.Initialize();
  state_.Initialize(kit::CommandLineArgs(L"setup.exe"), preferences,
                    installation_state);
}

void UserLevelStateTest::ExpectResult(bool written, InstallStatus status,
                                      int32_t message_id) {
  kit::RegistryKey key(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                       KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  DWORD error = 0;
  const bool has_error =
      key.Valid() &&
      key.ReadDwordValue(L"InstallerError", &error) == ERROR_SUCCESS;
  EXPECT_EQ(has_error, written);
  if (!written) return;
  EXPECT_EQ(error, static_cast<DWORD>(status));
  std::wstring text;
  ASSERT_EQ(key.ReadValue(L"InstallerResultUIString", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, LoadLocalizedString(message_id));
}

}  // namespace installer::test_support
