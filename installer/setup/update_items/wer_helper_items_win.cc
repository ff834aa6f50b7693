#include "installer/setup/update_items/wer_helper_items_win.h"

#include <vector>

#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// Windows Error Reporting reads its keys in the native view.
constexpr REGSAM kNativeView = 0;
constexpr wchar_t kWerHelperSuffix[] = L"\\tresk_wer.dll";

}  // namespace

std::wstring GetWerHelperRegistryPath() {
  return L"Software\\Microsoft\\Windows\\Windows Error "
         L"Reporting\\RuntimeExceptionHelperModules";
}

bool IsVersionedWerHelperPath(const kit::PathName& target,
                              std::wstring_view value_name) {
  std::wstring prefix = target.value();
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  const std::wstring_view suffix = kWerHelperSuffix;
  if (value_name.size() <= prefix.size() + suffix.size() ||
      !kit::StartsWithCaseInsensitiveASCII(value_name, prefix) ||
      !kit::EndsWithCaseInsensitiveASCII(value_name, suffix)) {
    return false;
  }
  const std::wstring_view middle = value_name.substr(
      prefix.size(), value_name.size() - prefix.size() - suffix.size());
  std::string ascii;
  for (wchar_t c : middle) {
    if (c > 0x7f) return false;
    ascii += static_cast<char>(c);
  }
  return kit::VersionNumber(ascii).IsValid();
}

void AddOldWerHelperRegistrationCleanupItems(HKEY root,
                                             const kit::PathName& target,
                                             WorkItemList* list) {
  const std::wstring key_path = GetWerHelperRegistryPath();
  kit::RegistryKey key(root, key_path, KEY_QUERY_VALUE | kNativeView);
  std::vector<std::wstring> names;
  if (!key.Valid() || key.GetValueNames(&names) != ERROR_SUCCESS) return;
  for (const std::wstring& name : names) {
    if (!IsVersionedWerHelperPath(target, name)) continue;
    list->AddDeleteRegValueWorkItem(root, key_path, kNativeView, name)
        ->set_best_effort(true);
  }
}

void AddWerHelperRegistration(HKEY root, const kit::PathName& dll_path,
                              WorkItemList* list) {
  const std::wstring key_path = GetWerHelperRegistryPath();
  list->AddCreateRegKeyWorkItem(root, key_path, kNativeView)
      ->set_best_effort(true);
  list->AddSetRegDwordValueWorkItem(root, key_path, kNativeView,
                                    dll_path.value(), 0, true)
      ->set_best_effort(true);
}

}  // namespace installer
