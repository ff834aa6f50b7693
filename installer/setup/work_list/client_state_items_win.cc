#include "installer/setup/work_list/client_state_items_win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/work_list/brand_code.h"
#include "installer/setup/work_list/dm_token.h"
#include "installer/setup/work_list/downgrade_version_rule.h"
#include "installer/setup/work_list/enterprise_device.h"
#include "installer/util/operations/enterprise_tokens_win.h"
#include "installer/util/operations/installer_result_win.h"
#include "installer/util/product_paths/client_state_strings_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

constexpr wchar_t kDowngradeVersionValue[] = L"DowngradeVersion";
constexpr wchar_t kBrandValue[] = L"brand";
// Most tokens fit at once; a larger one is read again at its reported size.
constexpr DWORD kFirstDmTokenReadSize = 512;

// The stored token's bytes; empty when there is none, it is not binary, or it
// kept growing while it was read.
std::vector<uint8_t> ReadDmToken() {
  const DmTokenKey dm_token_key =
      OpenDmTokenKey(/*read_only=*/true, /*browser_location=*/false);
  if (!dm_token_key.key.Valid()) return {};
  std::vector<uint8_t> token(kFirstDmTokenReadSize);
  DWORD size = static_cast<DWORD>(token.size());
  DWORD type = REG_NONE;
  LONG result = dm_token_key.key.ReadValue(dm_token_key.value_name,
                                           token.data(), &size, &type);
  if (result == ERROR_MORE_DATA) {
    token.resize(size);
    result = dm_token_key.key.ReadValue(dm_token_key.value_name, token.data(),
                                        &size, &type);
  }
  if (result != ERROR_SUCCESS || type != REG_BINARY) return {};
  token.resize(size);
  return token;
}

}  // namespace

void AddUpdateDowngradeVersionItem(HKEY root,
                                   const kit::VersionNumber& current_version,
                                   const kit::VersionNumber& new_version,
                                   WorkItemList* list) {
  switch (DecideDowngradeVersionChange(current_version, new_version,
                                       GetDowngradeVersion())) {
    case DowngradeVersionChange::kRecordCurrent:
      list->AddSetRegStringValueWorkItem(
          root, GetClientStateKeyPath(), KEY_WOW64_32KEY,
          kDowngradeVersionValue, kit::ASCIIToWide(current_version.ToString()),
          /*overwrite=*/true);
      break;
    case DowngradeVersionChange::kDelete:
      list->AddDeleteRegValueWorkItem(root, GetClientStateKeyPath(),
                                      KEY_WOW64_32KEY, kDowngradeVersionValue);
      break;
    case DowngradeVersionChange::kKeep:
      break;
  }
}

bool IsCloudManaged() {
  return IsUsableDmToken(ReadDmToken()) || !ReadEnrollmentToken().empty();
}

void AddUpdateBrandCodeWorkItem(const InstallerState& installer_state,
                                WorkItemList* list) {
  std::wstring brand;
  if (!ReadBrand(&brand)) return;
  std::wstring candidate =
      TranslateBrandCodeForEnterprise(brand, IsEnterpriseDevice());
  if (!candidate.empty()) brand = candidate;
  std::wstring managed_brand =
      TransformCloudManagementBrandCode(brand, IsCloudManaged());
  if (!managed_brand.empty()) candidate = std::move(managed_brand);
  if (candidate.empty()) return;
  list->AddSetRegStringValueWorkItem(
      installer_state.root_key(), GetClientStateKeyPath(), KEY_WOW64_32KEY,
      kBrandValue, candidate, /*overwrite=*/true);
}

}  // namespace installer
