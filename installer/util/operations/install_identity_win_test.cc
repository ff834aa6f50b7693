#include "installer/util/operations/install_identity_win.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

TEST(InstallIdentityTest, ToastActivatorKeyOfEachMode) {
  for (size_t index = 0; index < install_modes::kNumInstallModes; ++index) {
    install_modes::test_support::UseInstallDetails(index, L"");
    EXPECT_EQ(
        kit::WideToUTF8(GetClsidRegistryPath()),
        "Software\\Classes\\CLSID\\" +
            install_modes::test_support::GuidText(
                install_modes::kInstallModes[index].toast_activator_clsid));
  }
  install_modes::SetInstallDetails(nullptr);
}

TEST(InstallIdentityTest, NotSystemInstallIsTheLevelNegated) {
  for (bool system_level : {false, true}) {
    install_modes::test_support::UseInstallDetails(0, L"", system_level);
    EXPECT_EQ(IsNotSystemInstall(), !system_level);
  }
  install_modes::SetInstallDetails(nullptr);
}

}  // namespace
}  // namespace installer
