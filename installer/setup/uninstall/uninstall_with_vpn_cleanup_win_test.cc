#include "installer/setup/uninstall/uninstall_with_vpn_cleanup_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/uninstall/modify_params_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/service_control_manager.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_service_identity.h"

namespace installer {
namespace {

using kit::test_support::FakeServiceControlManager;
using ::testing::IsEmpty;

// No product is recorded, so UninstallProduct ends with kNotInstalled at once
// and what follows is the wrapper's own: the VPN programs and the IKEv2
// entry, against a fake service manager, a scripted RAS and phone-book
// folders in the scratch directory.
class UninstallWithVpnCleanupTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    roaming_ = scratch_.Append(L"roaming");
    common_ = scratch_.Append(L"common");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(roaming_, nullptr));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(common_, nullptr));
    roaming_override_.emplace(kit::GetPathLookup(), kit::PATH_ROAMING_APP_DATA,
                              roaming_);
    common_override_.emplace(kit::GetPathLookup(), kit::PATH_COMMON_APP_DATA,
                             common_);
  }
  void TearDown() override {
    common_override_.reset();
    roaming_override_.reset();
    InstallListTestBase::TearDown();
  }

  kit::PathName MakePhonebook() {
    const kit::PathName directory =
        roaming_.Append(L"Microsoft\\Network\\Connections\\Pbk");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    const kit::PathName file = directory.Append(L"rasphone.pbk");
    EXPECT_TRUE(kit::OpenedFile(file, kit::OpenedFile::FLAG_CREATE |
                                          kit::OpenedFile::FLAG_WRITE)
                    .IsValid());
    return file;
  }
  void AddRunningServices() {
    for (const std::wstring& name :
         {vpn::GetVpnHelperServiceName(), vpn::GetWireguardServiceName()}) {
      FakeServiceControlManager::Service service;
      service.binary_path = L"\"C:\\x\\" + name + L".exe\"";
      scm_.AddService(name, service);
      scm_.SetState(name, SERVICE_RUNNING);
    }
  }
  InstallStatus Uninstall() {
    const kit::CommandLineArgs command_line(L"setup.exe");
    return UninstallProductWithVpnCleanup(
        ModifyParams{state_, installation_state_, setup_}, true, false,
        command_line);
  }

  kit::PathName roaming_;
  kit::PathName common_;
  std::optional<kit::ScopedPathOverride> roaming_override_;
  std::optional<kit::ScopedPathOverride> common_override_;
  const kit::PathName setup_ = scratch_.Append(L"setup.exe");
  vpn::test_support::FakeRasApi ras_;
  vpn::ScopedRasApiOverride ras_override_{&ras_};
  FakeServiceControlManager scm_;
  kit::ScopedServiceControlManagerOverride scm_override_{
      [this] { return scm_.NewClient(); }};
};

TEST_F(UninstallWithVpnCleanupTest, AtSystemLevelNotInstalledStillRemovesAll) {
  InitializeState({.system_level = true});
  AddRunningServices();
  const kit::PathName phonebook = MakePhonebook();

  EXPECT_EQ(Uninstall(), InstallStatus::kNotInstalled);

  EXPECT_EQ(scm_.service_count(), 0u);
  EXPECT_EQ(ras_.deleted_entries(),
            std::vector<std::wstring>{phonebook.value() + L"|" +
                                      vpn::GetVpnEntryNameWide()});
}

// The services are machine-wide: a user's uninstall leaves them. It creates
// no phone book where there is none.
TEST_F(UninstallWithVpnCleanupTest,
       AtUserLevelOnlyTheEntryGoesAndNoBookIsMade) {
  InitializeState({.system_level = false});
  AddRunningServices();

  EXPECT_EQ(Uninstall(), InstallStatus::kNotInstalled);

  EXPECT_EQ(scm_.service_count(), 2u);
  EXPECT_THAT(ras_.deleted_entries(), IsEmpty());
  EXPECT_FALSE(kit::PathExists(roaming_.Append(L"Microsoft")));
  EXPECT_FALSE(kit::PathExists(common_.Append(L"Microsoft")));
}

}  // namespace
}  // namespace installer
