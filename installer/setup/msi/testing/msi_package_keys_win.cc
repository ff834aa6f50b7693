#include "installer/setup/msi/testing/msi_package_keys_win.h"

#include <string_view>

#include "installer/util/operations/msi_packed_guid.h"
#include "kit/win/guid_string.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {
namespace {

constexpr wchar_t kProducts[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
    L"S-1-5-18\\Products";
constexpr wchar_t kUninstall[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

}  // namespace

ScopedMsiPackageKeys::ScopedMsiPackageKeys() {
  const std::wstring braced = kit::GuidToString(kit::GenerateRandomGuid());
  product_code_ = braced.substr(1, braced.size() - 2);
}

ScopedMsiPackageKeys::~ScopedMsiPackageKeys() {
  kit::RegistryKey products(HKEY_LOCAL_MACHINE, kProducts,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY);
  if (products.Valid()) {
    products.DeleteSubkeyTree(GuidToMsiPackedString(product_code_));
  }
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    kit::RegistryKey uninstall(HKEY_LOCAL_MACHINE, kUninstall,
                               KEY_ALL_ACCESS | view);
    if (uninstall.Valid())
      uninstall.DeleteSubkeyTree(L"{" + product_code_ + L"}");
  }
}

std::wstring ScopedMsiPackageKeys::PathOf(Key key) const {
  if (key == kInstallProperties) {
    return std::wstring(kProducts) + L"\\" +
           GuidToMsiPackedString(product_code_) + L"\\InstallProperties";
  }
  return std::wstring(kUninstall) + L"\\{" + product_code_ + L"}";
}

REGSAM ScopedMsiPackageKeys::ViewOf(Key key) {
  return key == kUninstall32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

void ScopedMsiPackageKeys::Create(Key key, const wchar_t* missing) const {
  kit::RegistryKey created;
  created.Create(HKEY_LOCAL_MACHINE, PathOf(key), KEY_ALL_ACCESS | ViewOf(key));
  const std::wstring_view skip = missing ? missing : L"";
  if (skip != L"DisplayVersion")
    created.WriteValue(L"DisplayVersion", kOldVersion);
  if (skip != L"EstimatedSize")
    created.WriteDwordValue(L"EstimatedSize", kOldSize);
  if (skip != L"InstallDate") created.WriteValue(L"InstallDate", kOldDate);
}

bool ScopedMsiPackageKeys::Exists(Key key) const {
  return kit::RegistryKey(HKEY_LOCAL_MACHINE, PathOf(key),
                          KEY_QUERY_VALUE | ViewOf(key))
      .Valid();
}

std::optional<std::wstring> ScopedMsiPackageKeys::ReadString(
    Key key, const wchar_t* name) const {
  const kit::RegistryKey opened(HKEY_LOCAL_MACHINE, PathOf(key),
                                KEY_QUERY_VALUE | ViewOf(key));
  std::wstring value;
  if (opened.ReadValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::optional<DWORD> ScopedMsiPackageKeys::ReadDword(
    Key key, const wchar_t* name) const {
  const kit::RegistryKey opened(HKEY_LOCAL_MACHINE, PathOf(key),
                                KEY_QUERY_VALUE | ViewOf(key));
  DWORD value = 0;
  if (opened.ReadDwordValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::wstring ScopedMsiPackageKeys::Dump() const {
  std::wstring text;
  for (const Key key : kAllKeys) {
    text += PathOf(key) + (ViewOf(key) == KEY_WOW64_32KEY ? L" (32)" : L"");
    if (!Exists(key)) {
      text += L" absent\n";
      continue;
    }
    text += L"\n";
    for (const wchar_t* name : {L"DisplayVersion", L"InstallDate"}) {
      text += std::wstring(L"  ") + name + L"=" +
              ReadString(key, name).value_or(L"<none>") + L"\n";
    }
    const std::optional<DWORD> size = ReadDword(key, L"EstimatedSize");
    text += L"  EstimatedSize=" +
            (size ? std::to_wstring(*size) : std::wstring(L"<none>")) + L"\n";
  }
  return text;
}

}  // namespace installer::test_support
