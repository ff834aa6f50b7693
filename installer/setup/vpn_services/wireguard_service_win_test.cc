#include "installer/setup/vpn_services/wireguard_service_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_service_storage_win.h"

namespace installer {
namespace {

struct ConfigPathCase {
  const char* name;
  const wchar_t* path;
  bool removable;
};

class RemovableConfigDirectoryTest
    : public ::testing::TestWithParam<ConfigPathCase> {};

TEST_P(RemovableConfigDirectoryTest, OnlyTheTunnelServicesOwnLayout) {
  EXPECT_EQ(IsRemovableConfigDirectory(kit::PathName(GetParam().path)),
            GetParam().removable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovableConfigDirectoryTest,
    ::testing::Values(
        ConfigPathCase{"Layout",
                       L"C:\\Windows\\Temp\\OrvaneVpn\\a1b2\\wireguard.orvane."
                       L"conf",
                       true},
        ConfigPathCase{"AnyCase", L"C:\\T\\orvanevpn\\x\\w.conf", true},
        ConfigPathCase{"Relative", L"T\\OrvaneVpn\\x\\w.conf", false},
        ConfigPathCase{"Parent", L"C:\\T\\OrvaneVpn\\..\\x\\w.conf", false},
        ConfigPathCase{"ParentAfter", L"C:\\T\\OrvaneVpn\\x\\..\\w.conf",
                       false},
        ConfigPathCase{"OtherTree", L"C:\\Users\\me\\Documents\\w.conf", false},
        ConfigPathCase{"TheParentItself", L"C:\\T\\OrvaneVpn\\w.conf", false},
        ConfigPathCase{"Deeper", L"C:\\T\\OrvaneVpn\\x\\y\\w.conf", false},
        ConfigPathCase{"Root", L"C:\\w.conf", false}),
    [](const auto& info) { return info.param.name; });

class UninstallWireguardServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", /*system_level=*/true);
  }
  void TearDown() override {
    kit::RegistryKey storage(HKEY_LOCAL_MACHINE, vpn::GetVpnStorageKeyPath(),
                             KEY_ALL_ACCESS);
    if (storage.Valid()) storage.DeleteKeyAndSubkeys();
  }
  kit::PathName MakeConfig(const kit::PathName& directory) {
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    const kit::PathName file = directory.Append(L"wireguard.orvane.conf");
    EXPECT_TRUE(kit::OpenedFile(file, kit::OpenedFile::FLAG_CREATE |
                                          kit::OpenedFile::FLAG_WRITE)
                    .IsValid());
    return file;
  }

  vpn::test_support::VpnNamesLock names_lock_;
  kit::test_support::ScratchDir scratch_;
  kit::test_support::FakeServiceControlManager scm_;
  kit::ScopedServiceControlManagerOverride scm_override_{
      [this] { return scm_.NewClient(); }};
};

TEST_F(UninstallWireguardServiceTest,
       DeletesTheLastConfigDirectoryOfItsLayout) {
  const kit::PathName config =
      MakeConfig(scratch_.path().Append(L"OrvaneVpn\\abc"));
  ASSERT_TRUE(vpn::SaveLastUsedConfigPath(config));
  // No service to delete: the result is false, all else still done.
  EXPECT_FALSE(UninstallWireguardService());
  EXPECT_FALSE(kit::PathExists(config.DirName()));
  EXPECT_TRUE(kit::PathExists(scratch_.path().Append(L"OrvaneVpn")));
  EXPECT_FALSE(vpn::GetLastUsedConfigPath());
}

TEST_F(UninstallWireguardServiceTest, AConfigPathIntoAnotherTreeLeavesItWhole) {
  const kit::PathName config = MakeConfig(scratch_.path().Append(L"Documents"));
  ASSERT_TRUE(vpn::SaveLastUsedConfigPath(config));
  UninstallWireguardService();
  EXPECT_TRUE(kit::PathExists(config));
}

}  // namespace
}  // namespace installer
