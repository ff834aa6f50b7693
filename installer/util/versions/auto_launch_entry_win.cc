#include "installer/util/versions/auto_launch_entry_win.h"

#include <openssl/sha.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "installer/util/product_paths/path_provider_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

constexpr wchar_t kRunKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValuePrefix[] = L"PalisorTreskAutoLaunch_";
// Half the digest is unique enough to tell profiles apart and keeps the name
// short.
constexpr size_t kHashedBytes = 16;

}  // namespace

std::wstring GetAutoLaunchValueName() {
  // The folder as is: naming a value must not create the folder, least of all
  // during an uninstall.
  kit::PathName user_data;
  if (!kit::GetPathLookup().Get(PATH_USER_DATA_AS_IS, &user_data))
    return std::wstring();
  const std::string profile =
      kit::WideToUTF8(user_data.Append(L"Default").value());
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(profile.data()), profile.size(),
         digest);

  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring name = kValuePrefix;
  for (size_t i = 0; i < kHashedBytes; ++i) {
    name += kDigits[digest[i] >> 4];
    name += kDigits[digest[i] & 0xf];
  }
  return name;
}

void RemoveAutoLaunchEntry() {
  const std::wstring name = GetAutoLaunchValueName();
  if (name.empty()) return;
  kit::RegistryKey run(HKEY_CURRENT_USER, kRunKey, KEY_SET_VALUE);
  if (run.Valid()) run.DeleteValue(name);
}

}  // namespace installer
