#ifndef INSTALLER_LAUNCHLING_TESTING_UPDATER_KEYS_FIXTURE_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_UPDATER_KEYS_FIXTURE_WIN_H_

// Test support: a fixture for tests that read or write the keys `launchling`
// shares with the updater and `setup` (the ClientState keys of the real app
// GUIDs at both levels and the cleanup value of the Uninstall key). It holds
// the lock on them, starts and ends with none of them, and clears the
// environment variable that selects the system level.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/launchling/bootstrap_configuration_win.h"

namespace launchling::test_support {

// A value as the tests compare it: "dword:<decimal>", "sz:<text>" or
// "type <n>".
std::wstring Dword(DWORD value);
std::wstring Sz(const std::wstring& text);

class UpdaterKeysTest : public ::testing::Test {
 protected:
  UpdaterKeysTest();
  ~UpdaterKeysTest() override;

  static std::wstring ClientStatePath(const wchar_t* app_guid);
  static HKEY Root(bool system_level);

  // The ClientState key as the updater creates it (32-bit view), empty.
  void CreateClientState(bool system_level,
                         const wchar_t* app_guid = kStableAppGuid);
  bool ClientStateExists(bool system_level,
                         const wchar_t* app_guid = kStableAppGuid);
  void WriteClientStateString(bool system_level, const wchar_t* name,
                              const std::wstring& value,
                              const wchar_t* app_guid = kStableAppGuid);
  void WriteClientStateDword(bool system_level, const wchar_t* name,
                             DWORD value,
                             const wchar_t* app_guid = kStableAppGuid);
  // Every value of the key in the given view (the 32-bit one unless asked).
  std::map<std::wstring, std::wstring> ClientStateValues(
      bool system_level, const wchar_t* app_guid = kStableAppGuid,
      REGSAM view = KEY_WOW64_32KEY);

  // "TreskInstallerCleanup" under HKCU's Uninstall key of the product.
  void WriteCleanupValue(DWORD type, const void* data, DWORD size);

 private:
  void RemoveAll();

  install_modes::test_support::UpdaterKeysLock lock_;
  install_modes::test_support::ScopedEnvironmentVariable machine_variable_{
      L"OrvaneSoftwareUpdateIsMachine", nullptr};
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_UPDATER_KEYS_FIXTURE_WIN_H_
