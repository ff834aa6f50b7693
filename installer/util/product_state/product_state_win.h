#ifndef INSTALLER_UTIL_PRODUCT_STATE_PRODUCT_STATE_WIN_H_
#define INSTALLER_UTIL_PRODUCT_STATE_PRODUCT_STATE_WIN_H_

// What the updater's keys of one install level say about the installed
// product: its versions, channel, brand, consent values, the MSI wrapper,
// the command that uninstalls it and its app commands.

#include <cstdint>
#include <optional>
#include <string>

#include "installer/util/product_state/app_commands_win.h"
#include "kit/command_line_args.h"
#include "kit/version_number.h"

namespace installer {

class ProductState {
 public:
  ProductState();
  ~ProductState();

  // Replaces the record with what the updater keys of the level (HKLM when
  // `system_level`, else HKCU; 32-bit view) hold. Reading never changes the
  // registry; what cannot be read is left empty. True when a version is
  // installed: "pv" holds a valid version.
  bool Initialize(bool system_level);
  void Clear();

  // Set only when installed; `old_version` during an in-use update.
  const std::optional<kit::VersionNumber>& version() const { return version_; }
  const std::optional<kit::VersionNumber>& old_version() const {
    return old_version_;
  }
  const std::wstring& channel() const { return channel_; }
  const std::wstring& brand() const { return brand_; }
  const std::wstring& oem_install() const { return oem_install_; }
  const kit::CommandLineArgs& uninstall_command() const {
    return uninstall_command_;
  }
  const std::wstring& product_guid() const { return product_guid_; }
  const AppCommands& commands() const { return commands_; }
  uint32_t eula_accepted() const { return eula_accepted_; }
  uint32_t usagestats() const { return usagestats_; }
  bool msi() const { return msi_; }
  bool has_eula_accepted() const { return has_eula_accepted_; }
  bool has_oem_install() const { return has_oem_install_; }
  bool has_usagestats() const { return has_usagestats_; }

 private:
  void ReadClients(bool system_level);
  void ReadClientState(bool system_level);
  void ReadClientStateMedium();
  // The command that the installed version's own setup takes to uninstall
  // this level's product, when the updater keeps none.
  void SetDefaultUninstallCommand(bool system_level);
  void FindMsiInstall();

  std::optional<kit::VersionNumber> version_;
  std::optional<kit::VersionNumber> old_version_;
  std::wstring channel_;
  std::wstring brand_;
  std::wstring oem_install_;
  kit::CommandLineArgs uninstall_command_;
  std::wstring product_guid_;
  AppCommands commands_;
  uint32_t eula_accepted_ = 0;
  uint32_t usagestats_ = 0;
  bool msi_ = false;
  bool has_eula_accepted_ = false;
  bool has_oem_install_ = false;
  bool has_usagestats_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_STATE_PRODUCT_STATE_WIN_H_
