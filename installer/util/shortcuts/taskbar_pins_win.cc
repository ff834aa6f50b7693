#include "installer/util/shortcuts/taskbar_pins_win.h"

#include <windows.h>

#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shortcuts/taskbar_pin_list_win.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

// The change reason passed with every pin and unpin.
constexpr int kPinChangeReason = 4;

}  // namespace

bool CanPinToTaskbar() {
  return kit::GetWindowsVersion() >= kit::WindowsVersion::kWin10_1809;
}

bool PinShortcutToTaskbar(const kit::PathName& path) {
  return CanPinToTaskbar() && SUCCEEDED(GetTaskbarPinList().Modify(
                                  nullptr, &path, kPinChangeReason));
}

bool UnpinShortcutFromTaskbar(const kit::PathName& path) {
  return SUCCEEDED(
      GetTaskbarPinList().Modify(&path, nullptr, kPinChangeReason));
}

bool SetInstallerPinnedValue(bool pinned) {
  kit::RegistryKey key;
  return key.Create(HKEY_CURRENT_USER, GetProductRegistryPath(),
                    KEY_SET_VALUE) == ERROR_SUCCESS &&
         key.WriteDwordValue(L"InstallerPinned", pinned ? 1 : 0) ==
             ERROR_SUCCESS;
}

}  // namespace installer
