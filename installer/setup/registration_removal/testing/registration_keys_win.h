#ifndef INSTALLER_SETUP_REGISTRATION_REMOVAL_TESTING_REGISTRATION_KEYS_WIN_H_
#define INSTALLER_SETUP_REGISTRATION_REMOVAL_TESTING_REGISTRATION_KEYS_WIN_H_

// Test support: a registry fixture of this browser's registration beside a
// foreign browser's and Windows' own entries, and the keys a removal may
// change, saved and put back around a test.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/shell_keys_lock_win.h"
#include "installer/util/work_items/registry_key_backup_win.h"
#include "kit/path_name.h"

namespace installer::test_support {

inline constexpr wchar_t kStartMenuInternetPath[] =
    L"Software\\Clients\\StartMenuInternet";
// Under HKEY_USERS: what new users start with.
inline constexpr wchar_t kDefaultUserStartMenuInternetPath[] =
    L".DEFAULT\\Software\\Clients\\StartMenuInternet";

// "Software\Classes\" and `name`.
std::wstring ClassesPath(std::wstring_view name);

enum class Fate {
  kStays,
  kGoes,
  // Only a removal under HKLM touches the values new users start with.
  kGoesUnderMachine,
};

// One string value of the fixture. Rows under HKEY_USERS are written in
// every run; the others under the run's root.
struct RegistrationRow {
  bool default_user;
  std::wstring key;
  std::wstring name;
  std::wstring data;
  Fate fate;
  // Under HKLM, the data the value holds afterwards instead of going.
  std::wstring restored;
};

// This browser's registration for `program` with `suffix` ("mailto" and a
// client belonging to another program, ".html" restorable to "htmlfile",
// ".xhtml" without "xhtmlfile", ".webp" and ".pdf" without a replacement).
std::vector<RegistrationRow> BrowserRegistrationRows(
    const kit::PathName& program, const std::wstring& suffix);

// What removing the registration under `root` should leave of `rows`.
std::vector<RegistrationRow> RowsLeftAfterRemoval(
    HKEY root, const std::vector<RegistrationRow>& rows);

// Holds the shell's and the updater's keys for the test, saves every key a
// removal with one of `suffixes` may change in either hive, empties them,
// and puts them back as they were when it ends. The install details must be
// set.
class ScopedRegistrationKeys {
 public:
  explicit ScopedRegistrationKeys(const std::vector<std::wstring>& suffixes);
  ScopedRegistrationKeys(const ScopedRegistrationKeys&) = delete;
  ScopedRegistrationKeys& operator=(const ScopedRegistrationKeys&) = delete;
  ~ScopedRegistrationKeys();

  // Empties every saved key.
  void Clear() const;
  // False when a row could not be written.
  static bool Write(HKEY root, const std::vector<RegistrationRow>& rows);
  // Every saved key's tree as text, for comparing registry states.
  std::string Dump() const;

 private:
  ShellKeysLock shell_lock_;
  install_modes::test_support::UpdaterKeysLock updater_lock_;
  std::vector<std::pair<HKEY, std::wstring>> keys_;
  std::vector<std::unique_ptr<RegistryKeyBackup>> backups_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_REGISTRATION_REMOVAL_TESTING_REGISTRATION_KEYS_WIN_H_
