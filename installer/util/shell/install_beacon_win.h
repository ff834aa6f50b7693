#ifndef INSTALLER_UTIL_SHELL_INSTALL_BEACON_WIN_H_
#define INSTALLER_UTIL_SHELL_INSTALL_BEACON_WIN_H_

// Beacons: time stamps in the updater's keys that record when something last
// or first happened to the install (the browser last being the default, first
// found not to be, the last upgrade of the operating system).

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

inline constexpr wchar_t kLastWasDefaultBeacon[] = L"LastWasDefault";
inline constexpr wchar_t kFirstNotDefaultBeacon[] = L"FirstNotDefault";
inline constexpr wchar_t kLastOsUpgradeBeacon[] = L"LastOsUpgrade";

// One beacon of the running install, a REG_QWORD of microseconds since
// 1601-01-01 UTC in the updater's keys (32-bit view), under
// HKEY_LOCAL_MACHINE for a system-level install and HKEY_CURRENT_USER
// otherwise. Writing and removing never report failure: a key that cannot be
// reached leaves the beacon as it was.
class InstallBeacon {
 public:
  enum class Kind : int32_t {
    // The first occurrence, never overwritten.
    First = 0,
    // Every occurrence, the newest kept.
    Last = 1,
  };
  enum class Scope : int32_t {
    PerUser = 0,
    PerInstall = 1,
  };

  InstallBeacon(Kind kind, Scope scope);

  // Places the beacon `name`: a per-user beacon of a system-level install in
  // ClientStateMedium's subkey `name`, one value per user named by the SID;
  // every other directly in ClientState as the value `name`. A user whose SID
  // cannot be read has no place for per-user beacons: Update and Remove then
  // do nothing.
  void Initialize(std::wstring_view name);

  // Writes the current time, unless a First beacon already has a value.
  void Update();
  void Remove();

  HKEY root() const { return root_; }
  const std::wstring& key_path() const { return key_path_; }
  const std::wstring& value_name() const { return value_name_; }

 private:
  const Kind kind_;
  const Scope scope_;
  const HKEY root_;
  std::wstring key_path_;
  std::wstring value_name_;
};

// Updates "LastOsUpgrade".
void UpdateLastOsUpgradeBeacon();

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_INSTALL_BEACON_WIN_H_
