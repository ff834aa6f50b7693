#include "installer/util/product_state/msi_product_id_win.h"

#include <windows.h>

#include <vector>

#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr size_t kBracedGuidLength = 38;
constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

bool EntryHasDisplayName(std::wstring_view entry, REGSAM view,
                         std::wstring_view display_name) {
  std::wstring path = kUninstallKey;
  path += entry;
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, path, KEY_QUERY_VALUE | view);
  std::wstring name;
  return key.Valid() && key.ReadValue(L"DisplayName", &name) == ERROR_SUCCESS &&
         name == display_name;
}

}  // namespace

std::wstring FindMsiProductId(std::wstring_view display_name,
                              std::wstring_view candidate_guid) {
  // The candidate comes from a value name: one holding a path separator
  // would name a key outside the uninstall entries.
  if (!candidate_guid.empty() &&
      candidate_guid.find(L'\\') == std::wstring_view::npos) {
    std::wstring entry = L"{";
    entry.append(candidate_guid).append(L"}");
    for (REGSAM view : kViews) {
      if (EntryHasDisplayName(entry, view, display_name)) {
        return std::wstring(candidate_guid);
      }
    }
  }
  for (REGSAM view : kViews) {
    const kit::RegistryKey uninstall(
        HKEY_LOCAL_MACHINE, kUninstallKey,
        KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | view);
    std::vector<std::wstring> entries;
    if (!uninstall.Valid() ||
        uninstall.GetSubkeyNames(&entries) != ERROR_SUCCESS) {
      continue;
    }
    for (const std::wstring& entry : entries) {
      if (entry.size() == kBracedGuidLength && entry.front() == L'{' &&
          entry.back() == L'}' &&
          EntryHasDisplayName(entry, view, display_name)) {
        return entry.substr(1, kBracedGuidLength - 2);
      }
    }
  }
  return std::wstring();
}

}  // namespace installer
