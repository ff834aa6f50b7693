#ifndef INSTALLER_UTIL_UPDATER_TESTING_SCOPED_UPDATER_KEYS_WIN_H_
#define INSTALLER_UTIL_UPDATER_TESTING_SCOPED_UPDATER_KEYS_WIN_H_

// Test support: holds the updater keys' lock for a test of the updater
// settings and removes the policy key, the mode's "ap" value and its Active
// Setup key before and after the test.

#include <windows.h>

#include <optional>
#include <string>

#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"

namespace installer::test_support {

inline constexpr wchar_t kPolicyKeyPath[] =
    L"SOFTWARE\\Policies\\OrvaneSoftware\\Update";

// Sets the install details of mode 0 on `channel` (user level) while it
// lives.
class ScopedUpdaterKeys {
 public:
  explicit ScopedUpdaterKeys(const wchar_t* channel = L"") {
    install_modes::test_support::UseInstallDetails(0, channel);
    Clean();
  }
  ScopedUpdaterKeys(const ScopedUpdaterKeys&) = delete;
  ScopedUpdaterKeys& operator=(const ScopedUpdaterKeys&) = delete;
  ~ScopedUpdaterKeys() { Clean(); }

  // The "ap" text as stored, or nothing when there is no such string.
  static std::optional<std::wstring> ReadAp() {
    HKEY key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, GetClientStateKeyPath().c_str(), 0,
                        KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                        &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    wchar_t buffer[256] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = ::RegQueryValueExW(
        key, L"ap", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return std::wstring(buffer);
  }

  static bool WriteAp(const std::wstring& text) {
    return install_modes::test_support::WriteString(
        HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(), L"ap",
        text);
  }

 private:
  static void Clean() {
    HKEY key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, GetClientStateKeyPath().c_str(), 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY,
                        &key) == ERROR_SUCCESS) {
      ::RegDeleteValueW(key, L"ap");
      ::RegCloseKey(key);
    }
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE, kPolicyKeyPath);
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetActiveSetupPath());
  }

  install_modes::test_support::UpdaterKeysLock lock_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_UPDATER_TESTING_SCOPED_UPDATER_KEYS_WIN_H_
