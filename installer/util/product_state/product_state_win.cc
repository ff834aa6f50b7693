#include "installer/util/product_state/product_state_win.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <utility>

#include "install_modes/install_level_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/known_folders_win.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/msi_product_id_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr REGSAM kRead = KEY_WOW64_32KEY | KEY_QUERY_VALUE;
constexpr std::wstring_view kEnterpriseProductPrefix = L"EnterpriseProduct";

// A text that is not a version reads as none.
std::optional<kit::VersionNumber> ReadVersion(const kit::RegistryKey& key,
                                              const wchar_t* name) {
  std::wstring text;
  if (key.ReadValue(name, &text) != ERROR_SUCCESS) return std::nullopt;
  kit::VersionNumber version(kit::WideToUTF8(text));
  if (!version.IsValid()) return std::nullopt;
  return version;
}

// The text after "EnterpriseProduct" (any case) of the key's value with the
// highest index that has such a name; false when none has.
bool FindEnterpriseProduct(const kit::RegistryKey& key, std::wstring* guid) {
  kit::RegistryKeyInfo info;
  if (key.QueryInfo(&info) != ERROR_SUCCESS) return false;
  std::wstring name(info.max_value_name_length + 1, L'\0');
  for (DWORD index = info.value_count; index-- > 0;) {
    DWORD length = static_cast<DWORD>(name.size());
    if (key.EnumValue(index, name.data(), &length, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      continue;
    }
    const std::wstring_view found(name.data(), length);
    if (kit::StartsWithCaseInsensitiveASCII(found, kEnterpriseProductPrefix)) {
      guid->assign(found.substr(kEnterpriseProductPrefix.size()));
      return true;
    }
  }
  return false;
}

}  // namespace

ProductState::ProductState() = default;
ProductState::~ProductState() = default;

bool ProductState::Initialize(bool system_level) {
  Clear();
  ReadClients(system_level);
  ReadClientState(system_level);
  if (system_level) ReadClientStateMedium();
  if (version_) {
    if (uninstall_command_.program().empty()) {
      SetDefaultUninstallCommand(system_level);
    }
    if (system_level && !(msi_ && !product_guid_.empty())) FindMsiInstall();
  }
  return version_.has_value();
}

void ProductState::Clear() {
  version_.reset();
  old_version_.reset();
  channel_.clear();
  brand_.clear();
  oem_install_.clear();
  uninstall_command_ = kit::CommandLineArgs();
  product_guid_.clear();
  commands_.Clear();
  eula_accepted_ = 0;
  usagestats_ = 0;
  msi_ = false;
  has_eula_accepted_ = false;
  has_oem_install_ = false;
  has_usagestats_ = false;
}

void ProductState::ReadClients(bool system_level) {
  const kit::RegistryKey key(install_modes::RootKeyForLevel(system_level),
                             GetClientsKeyPath(), kRead);
  if (!key.Valid()) return;
  version_ = ReadVersion(key, L"pv");
  old_version_ = ReadVersion(key, L"opv");
  if (key.ReadValue(L"channel", &channel_) != ERROR_SUCCESS) channel_.clear();
  const kit::RegistryKey commands_key(
      key.Handle(), L"Commands",
      KEY_WOW64_32KEY | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
  if (!commands_key.Valid() ||
      !commands_.Initialize(commands_key, KEY_WOW64_32KEY)) {
    commands_.Clear();
  }
}

void ProductState::ReadClientState(bool system_level) {
  const kit::RegistryKey key(install_modes::RootKeyForLevel(system_level),
                             GetClientStateKeyPath(), kRead);
  if (!key.Valid()) return;
  if (key.ReadValue(L"brand", &brand_) != ERROR_SUCCESS) brand_.clear();
  std::wstring program;
  std::wstring arguments;
  if (key.ReadValue(L"UninstallString", &program) != ERROR_SUCCESS) {
    program.clear();
  }
  if (key.ReadValue(L"UninstallArguments", &arguments) != ERROR_SUCCESS) {
    arguments.clear();
  }
  BuildQuotedCommandLine(program, arguments, &uninstall_command_);
  DWORD number = 0;
  has_usagestats_ = key.ReadDwordValue(L"usagestats", &number) == ERROR_SUCCESS;
  usagestats_ = has_usagestats_ ? number : 0;
  has_oem_install_ =
      key.ReadValue(L"oeminstall", &oem_install_) == ERROR_SUCCESS;
  if (!has_oem_install_) oem_install_.clear();
  has_eula_accepted_ =
      key.ReadDwordValue(L"eulaaccepted", &number) == ERROR_SUCCESS;
  eula_accepted_ = has_eula_accepted_ ? number : 0;
  msi_ = key.ReadDwordValue(L"msi", &number) == ERROR_SUCCESS && number != 0;
  FindEnterpriseProduct(key, &product_guid_);
}

void ProductState::ReadClientStateMedium() {
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, GetClientStateMediumKeyPath(),
                             kRead);
  if (!key.Valid()) return;
  DWORD number = 0;
  if (key.ReadDwordValue(L"usagestats", &number) == ERROR_SUCCESS) {
    usagestats_ = number;
    has_usagestats_ = true;
  }
  if (key.ReadDwordValue(L"eulaaccepted", &number) == ERROR_SUCCESS) {
    eula_accepted_ = number;
    has_eula_accepted_ = true;
  }
}

void ProductState::SetDefaultUninstallCommand(bool system_level) {
  const kit::PathName directory =
      FindInstalledVersionDirectory(system_level, *version_);
  if (directory.empty()) return;
  kit::CommandLineArgs command(
      directory.Append(L"Installer").Append(kSetupExe).value());
  command.AppendSwitch("uninstall");
  AppendModeSwitches(&command);
  // The channel to uninstall is the one this copy was installed with, not
  // the running program's.
  command.RemoveSwitch("channel");
  if (!channel_.empty()) command.AppendSwitch("channel", channel_);
  if (system_level) command.AppendSwitch("system-level");
  command.AppendSwitch("verbose-logging");
  uninstall_command_ = std::move(command);
}

void ProductState::FindMsiInstall() {
  std::wstring found =
      FindMsiProductId(GetLocalizedProductName(), product_guid_);
  if (found.empty()) return;
  msi_ = true;
  product_guid_ = std::move(found);
  if (!uninstall_command_.HasSwitch("msi")) {
    uninstall_command_.AppendSwitch("msi");
  }
}

}  // namespace installer
