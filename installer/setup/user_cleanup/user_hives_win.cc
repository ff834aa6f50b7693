#include "installer/setup/user_cleanup/user_hives_win.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "installer/setup/user_cleanup/scoped_token_privilege_win.h"
#include "installer/setup/user_cleanup/user_hive_loader_win.h"
#include "kit/encoding/base32.h"
#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr wchar_t kProfileListPath[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Ten random bytes give sixteen unpadded Base32 characters: enough that two
// walks running at once never mount under the same name.
constexpr size_t kKeyNameBytes = 10;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// A fresh name for a direct subkey of HKLM.
std::wstring RandomHiveKeyName() {
  std::array<uint8_t, kKeyNameBytes> bytes = {};
  kit::GenerateRandomBytes(bytes);
  return kit::ASCIIToWide(
      kit::Base32Encode(bytes, kit::Base32EncodePolicy::kOmitPadding));
}

// The hive of `sid` when the user is logged on. False when it is not loaded
// (or cannot be opened) and the profile's file must be tried.
bool VisitLoadedHive(const std::wstring& sid, const UserHiveCallback& callback,
                     bool* go_on) {
  VLOG(1) << "Checking for pre-loaded hive for local account "
          << kit::WideToUTF8(Quoted(sid));
  kit::RegistryKey hive;
  const LONG result = hive.Open(HKEY_USERS, sid, KEY_ALL_ACCESS);
  if (result == ERROR_SUCCESS) {
    VLOG(1) << "Found loaded hive for sid " << kit::WideToUTF8(Quoted(sid));
    *go_on = callback(sid, &hive);
    return true;
  }
  if (result == ERROR_FILE_NOT_FOUND) {
    VLOG(1) << "Hive is not loaded for user " << kit::WideToUTF8(Quoted(sid));
  } else {
    ::SetLastError(static_cast<DWORD>(result));
    PLOG(ERROR) << "Failed opening hive for user "
                << kit::WideToUTF8(Quoted(sid));
  }
  return false;
}

// The profile's "ntuser.dat", or an empty path when the profile has none to
// offer.
kit::PathName ProfileHiveFile(const std::wstring& sid) {
  const std::wstring key_path = std::wstring(kProfileListPath) + L"\\" + sid;
  kit::RegistryKey profile;
  LONG result = profile.Open(HKEY_LOCAL_MACHINE, key_path, KEY_QUERY_VALUE);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    PLOG(ERROR) << "Failed opening profile key "
                << kit::WideToUTF8(Quoted(key_path));
    return kit::PathName();
  }
  std::wstring profile_path;
  result = profile.ReadValue(L"ProfileImagePath", &profile_path);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    PLOG(ERROR) << "Failed reading ProfileImagePath value of "
                << kit::WideToUTF8(Quoted(key_path));
  }
  if (profile_path.empty()) return kit::PathName();

  const kit::PathName file = kit::PathName(profile_path).Append(L"ntuser.dat");
  VLOG(1) << "Falling back to opening "
          << kit::WideToUTF8(Quoted(file.value()));
  if (::GetFileAttributesW(file.value().c_str()) == INVALID_FILE_ATTRIBUTES) {
    VPLOG(1) << "Hive file not found or inaccessible "
             << kit::WideToUTF8(Quoted(file.value()));
    return kit::PathName();
  }
  return file;
}

// Mounts `file` for the call and takes it down afterwards. Returns the
// callback's answer, or true when it could not run.
bool VisitHiveFile(const std::wstring& sid, const kit::PathName& file,
                   const UserHiveCallback& callback) {
  UserHiveLoader& loader = GetUserHiveLoader();
  const std::wstring key_name = RandomHiveKeyName();
  LONG result = loader.LoadHive(HKEY_LOCAL_MACHINE, key_name.c_str(),
                                file.value().c_str());
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    PLOG(ERROR) << "Failed loading user hive file "
                << kit::WideToUTF8(Quoted(file.value()));
    return true;
  }

  bool go_on = true;
  {
    kit::RegistryKey hive;
    result = hive.Open(HKEY_LOCAL_MACHINE, key_name, KEY_ALL_ACCESS);
    if (result != ERROR_SUCCESS) {
      ::SetLastError(static_cast<DWORD>(result));
      PLOG(ERROR) << "Failed opening loaded hive file "
                  << kit::WideToUTF8(Quoted(file.value()));
    } else {
      VLOG(1) << "Loaded and opened hive for sid "
              << kit::WideToUTF8(Quoted(sid));
      go_on = callback(sid, &hive);
    }
    // The key closes here: an open key would keep the hive mounted.
  }

  result = loader.UnloadHive(HKEY_LOCAL_MACHINE, key_name.c_str());
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    PLOG(ERROR) << "Failed unloading user hive at "
                << kit::WideToUTF8(Quoted(key_name));
  }
  return go_on;
}

}  // namespace

void VisitUserHives(const UserHiveCallback& callback) {
  // Mounting another user's hive needs both; without them the mounts fail
  // and are logged, while logged-on users are still reached.
  const ScopedTokenPrivilege backup(L"SeBackupPrivilege");
  const ScopedTokenPrivilege restore(L"SeRestorePrivilege");

  std::vector<std::wstring> sids;
  {
    const kit::RegistryKey profile_list(HKEY_LOCAL_MACHINE, kProfileListPath,
                                        KEY_ENUMERATE_SUB_KEYS);
    if (profile_list.Valid()) profile_list.GetSubkeyNames(&sids);
  }

  for (const std::wstring& sid : sids) {
    bool go_on = true;
    if (!VisitLoadedHive(sid, callback, &go_on)) {
      const kit::PathName file = ProfileHiveFile(sid);
      if (!file.empty()) go_on = VisitHiveFile(sid, file, callback);
    }
    if (!go_on) return;
  }
}

}  // namespace installer
