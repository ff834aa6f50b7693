#include "installer/util/shortcuts/taskbar_pins_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shortcuts/taskbar_pin_list_win.h"
#include "installer/util/shortcuts/testing/fake_taskbar_pin_list_win.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

constexpr wchar_t kShortcut[] = L"C:\\Users\\u\\Desktop\\Kestrav.lnk";

TEST(TaskbarPinsTest, PinsCanBeMadeFromWindows10Build17763) {
  struct Case {
    kit::WindowsVersionNumber version;
    bool can_pin;
  } cases[] = {
      {{6, 3, 9600}, false},  {{10, 0, 17134}, false}, {{10, 0, 17762}, false},
      {{10, 0, 17763}, true}, {{10, 0, 19045}, true},  {{10, 0, 22000}, true},
  };
  for (const Case& c : cases) {
    kit::ScopedWindowsVersionOverride version(c.version);
    EXPECT_EQ(CanPinToTaskbar(), c.can_pin) << c.version.build;
  }
}

TEST(TaskbarPinsTest, PinningPassesTheItemAsTheNewOneWithReasonFour) {
  test_support::FakeTaskbarPinList pin_list;
  ScopedTaskbarPinListOverride pin_list_override(&pin_list);
  {
    kit::ScopedWindowsVersionOverride version({10, 0, 17134});
    EXPECT_FALSE(PinShortcutToTaskbar(kit::PathName(kShortcut)));
    EXPECT_TRUE(pin_list.calls().empty());
  }
  kit::ScopedWindowsVersionOverride version({10, 0, 17763});
  EXPECT_TRUE(PinShortcutToTaskbar(kit::PathName(kShortcut)));
  pin_list.set_result(E_ACCESSDENIED);
  EXPECT_FALSE(PinShortcutToTaskbar(kit::PathName(kShortcut)));
  ASSERT_EQ(pin_list.calls().size(), 2u);
  for (const auto& call : pin_list.calls()) {
    EXPECT_TRUE(call.unpin.empty());
    EXPECT_EQ(call.pin, kit::PathName(kShortcut));
    EXPECT_EQ(call.reason, 4);
  }
}

TEST(TaskbarPinsTest, UnpinningPassesTheItemAsTheOldOneWithReasonFour) {
  test_support::FakeTaskbarPinList pin_list;
  ScopedTaskbarPinListOverride pin_list_override(&pin_list);
  EXPECT_TRUE(UnpinShortcutFromTaskbar(kit::PathName(kShortcut)));
  pin_list.set_result(HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_FALSE(UnpinShortcutFromTaskbar(kit::PathName(kShortcut)));
  ASSERT_EQ(pin_list.calls().size(), 2u);
  for (const auto& call : pin_list.calls()) {
    EXPECT_EQ(call.unpin, kit::PathName(kShortcut));
    EXPECT_TRUE(call.pin.empty());
    EXPECT_EQ(call.reason, 4);
  }
}

TEST(TaskbarPinsTest, TheInstallerPinnedMarkerIsADwordOfTheProductKey) {
  install_modes::test_support::UpdaterKeysLock lock;
  install_modes::test_support::UseInstallDetails(install_modes::kBetaIndex,
                                                 L"beta");
  const std::wstring key_path = GetProductRegistryPath();
  ASSERT_EQ(key_path, L"Software\\nimbrook\\Kestrav-Beta");
  for (bool pinned : {true, false}) {
    ASSERT_TRUE(SetInstallerPinnedValue(pinned));
    kit::RegistryKey key(HKEY_CURRENT_USER, key_path, KEY_QUERY_VALUE);
    DWORD value = 7;
    ASSERT_EQ(key.ReadDwordValue(L"InstallerPinned", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, pinned ? 1u : 0u);
  }
  kit::RegistryKey(HKEY_CURRENT_USER, key_path, KEY_SET_VALUE)
      .DeleteValue(L"InstallerPinned");
}

}  // namespace
}  // namespace installer
