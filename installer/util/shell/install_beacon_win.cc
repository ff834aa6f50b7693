#include "installer/util/shell/install_beacon_win.h"

#include "install_modes/install_level_win.h"
#include "install_modes/install_util.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {

namespace {

// The updater is a 32-bit program: its keys live in the 32-bit view.
constexpr REGSAM kUpdaterView = KEY_WOW64_32KEY;

// The system time as a signed count of microseconds since 1601-01-01 UTC.
int64_t NowInMicroseconds() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t ticks =
      (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10);
}

}  // namespace

InstallBeacon::InstallBeacon(Kind kind, Scope scope)
    : kind_(kind), scope_(scope), root_(install_modes::GetInstallRootKey()) {}

void InstallBeacon::Initialize(std::wstring_view name) {
  if (scope_ == Scope::PerUser && install_modes::IsSystemInstall()) {
    std::wstring sid;
    if (!kit::GetCurrentUserSidString(&sid)) return;
    key_path_ = GetClientStateMediumKeyPath();
    key_path_.append(L"\\").append(name);
    value_name_ = std::move(sid);
    return;
  }
  key_path_ = GetClientStateKeyPath();
  value_name_ = name;
}

void InstallBeacon::Update() {
  if (key_path_.empty()) return;
  kit::RegistryKey key;
  if (key.Create(root_, key_path_,
                 KEY_SET_VALUE | KEY_QUERY_VALUE | kUpdaterView) !=
      ERROR_SUCCESS) {
    return;
  }
  if (kind_ == Kind::First && key.HasValue(value_name_)) return;
  key.WriteQwordValue(value_name_, static_cast<uint64_t>(NowInMicroseconds()));
}

void InstallBeacon::Remove() {
  if (key_path_.empty()) return;
  kit::RegistryKey key(root_, key_path_, KEY_SET_VALUE | kUpdaterView);
  if (key.Valid()) key.DeleteValue(value_name_);
}

void UpdateLastOsUpgradeBeacon() {
  InstallBeacon beacon(InstallBeacon::Kind::Last,
                       InstallBeacon::Scope::PerInstall);
  beacon.Initialize(kLastOsUpgradeBeacon);
  beacon.Update();
}

}  // namespace installer
