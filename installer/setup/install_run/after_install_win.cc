#include "installer/setup/install_run/after_install_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

bool WriteWholeFile(const kit::PathName& path, const std::string& bytes) {
  const kit::OwnedHandle file(::CreateFileW(path.value().c_str(), GENERIC_WRITE,
                                            0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                     &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

void WriteReferralCode(const kit::CommandLineArgs& command_line,
                       InstallStatus status) {
  if (ExitCodeForStatus(status) != 0) return;
  const std::string code =
      command_line.GetSwitchValueASCII("orvane-referral-code");
  if (code.empty()) return;
  kit::PathName user_data;
  kit::GetPathLookup().Get(PATH_USER_DATA, &user_data);
  const kit::PathName file = user_data.Append(L"promoCode");
  // The browser may never have run for this user: its directory may be
  // missing still.
  if (user_data.empty() ||
      !kit::CreateDirectoryAndGetError(user_data, nullptr) ||
      !WriteWholeFile(file, code)) {
    LOG(ERROR) << "Failed to write referral code " << code << " to "
               << file.value();
  }
}

void RemoveLegacyInstallEntries(const InstallerState& installer_state,
                                InstallStatus status) {
  if (ExitCodeForStatus(status) != 0) return;
  const std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  AppCommand(L"rename-tresk-exe", L"")
      .AddDeleteAppCommandWorkItems(installer_state.root_key(), list.get());
  list->Do();
  if (install_modes::GetInstallDetails()->mode()->index ==
      install_modes::kStableIndex) {
    DeleteRegistryKey(installer_state.root_key(), L"Software\\Treskon Binaries",
                      KEY_WOW64_32KEY);
  }
}

}  // namespace installer
