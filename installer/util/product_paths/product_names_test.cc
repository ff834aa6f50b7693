// Every accessor, registry path and service name of each install mode at
// each install level, pinned against the product's identity.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/expected_install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"

namespace installer {
namespace {

namespace modes = install_modes;
using install_modes::test_support::ExpectedMode;
using install_modes::test_support::GuidText;
using install_modes::test_support::kExpectedModes;
using install_modes::test_support::kZeroGuidText;

// What setup derives from each mode, by the mode's index.
struct DerivedNames {
  const wchar_t* install_sub_directory;
  const wchar_t* uninstall_key_name;
  const wchar_t* elevation_service_display_name;
  const wchar_t* elevation_service_name;
  const wchar_t* tracing_service_display_name;
  const wchar_t* tracing_service_name;
  const wchar_t* icon_path;
};

const DerivedNames kDerivedNames[] = {
    {L"nimbrook\\Kestrav", L"nimbrook Kestrav", L"Kestrav Elevation Service",
     L"KestravElevationService", L"Kestrav Tracing Service",
     L"KestravTracingService", L"D:\\x\\kestrav.exe,0"},
    {L"nimbrook\\Kestrav-Beta", L"nimbrook Kestrav-Beta",
     L"Kestrav Beta Elevation Service", L"KestravBetaElevationService",
     L"Kestrav Beta Tracing Service", L"KestravBetaTracingService",
     L"D:\\x\\kestrav.exe,9"},
    {L"nimbrook\\Kestrav-Dev", L"nimbrook Kestrav-Dev",
     L"Kestrav Dev Elevation Service", L"KestravDevElevationService",
     L"Kestrav Dev Tracing Service", L"KestravDevTracingService",
     L"D:\\x\\kestrav.exe,8"},
    {L"nimbrook\\Kestrav-Nightly", L"nimbrook Kestrav-Nightly",
     L"Kestrav Nightly Elevation Service", L"KestravNightlyElevationService",
     L"Kestrav Nightly Tracing Service", L"KestravNightlyTracingService",
     L"D:\\x\\kestrav.exe,4"},
};

class ProductNamesTest
    : public ::testing::TestWithParam<std::tuple<ExpectedMode, bool>> {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(mode().index, L"",
                                                   system_level());
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  const ExpectedMode& mode() const { return std::get<0>(GetParam()); }
  const DerivedNames& derived() const { return kDerivedNames[mode().index]; }
  bool system_level() const { return std::get<1>(GetParam()); }
};

TEST_P(ProductNamesTest, EveryAccessorGivesTheModesIdentity) {
  const ExpectedMode& expected = mode();
  EXPECT_EQ(modes::IsSystemInstall(), system_level());
  EXPECT_FALSE(modes::IsExtendedStableChannel());
  EXPECT_STREQ(modes::GetAppGuid(), expected.app_guid);
  EXPECT_EQ(modes::GetBaseAppName(), expected.base_app_name);
  EXPECT_STREQ(modes::GetBrowserProgIdPrefix(),
               expected.browser_prog_id_prefix);
  EXPECT_STREQ(modes::GetBrowserProgIdDescription(),
               expected.browser_prog_id_description);
  EXPECT_STREQ(modes::GetDirectLaunchUrlScheme(),
               expected.direct_launch_url_scheme);
  EXPECT_STREQ(modes::GetPdfProgIdPrefix(), expected.pdf_prog_id_prefix);
  EXPECT_STREQ(modes::GetPdfProgIdDescription(),
               expected.pdf_prog_id_description);
  EXPECT_EQ(GuidText(modes::GetToastActivatorClsid()),
            expected.toast_activator_clsid);
  EXPECT_EQ(GuidText(modes::GetElevatorClsid()), expected.elevator_clsid);
  EXPECT_EQ(GuidText(modes::GetElevatorIid()), expected.elevator_iid);
  EXPECT_EQ(GuidText(modes::GetElevatorIid2()), kZeroGuidText);
  EXPECT_EQ(GuidText(modes::GetTracingServiceClsid()), kZeroGuidText);
  EXPECT_EQ(GuidText(modes::GetTracingServiceIid()), kZeroGuidText);
  EXPECT_EQ(GuidText(modes::GetTracingServiceIid2()), kZeroGuidText);
  EXPECT_TRUE(modes::SupportsSetAsDefaultBrowser());
  EXPECT_EQ(modes::GetAppIconResourceIndex(), expected.app_icon_resource_index);
  EXPECT_EQ(modes::GetHtmlDocIconResourceIndex(), 0);
  EXPECT_EQ(modes::GetPdfDocIconResourceIndex(), 0);
}

TEST_P(ProductNamesTest, RegistryPathsAndDirectoryName) {
  const DerivedNames& expected = derived();
  const std::wstring guid = mode().app_guid;
  EXPECT_EQ(GetProductInstallSubDirectory(), expected.install_sub_directory);
  EXPECT_EQ(GetProductRegistryPath(),
            std::wstring(L"Software\\") + expected.install_sub_directory);
  EXPECT_EQ(GetClientsKeyPath(),
            L"Software\\OrvaneSoftware\\Update\\Clients\\" + guid);
  EXPECT_EQ(GetClientStateKeyPath(),
            L"Software\\OrvaneSoftware\\Update\\ClientState\\" + guid);
  EXPECT_EQ(GetClientStateMediumKeyPath(),
            L"Software\\OrvaneSoftware\\Update\\ClientStateMedium\\" + guid);
  EXPECT_EQ(GetUninstallRegistryPath(),
            std::wstring(
                L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
                expected.uninstall_key_name);
  EXPECT_EQ(
      GetActiveSetupPath(),
      L"Software\\Microsoft\\Active Setup\\Installed Components\\" + guid);
  EXPECT_EQ(BuildIconPath(L"D:\\x\\kestrav.exe",
                          install_modes::GetAppIconResourceIndex()),
            expected.icon_path);
}

TEST_P(ProductNamesTest, ServiceNamesAreTheDisplayNamesWithoutBlanks) {
  const DerivedNames& expected = derived();
  EXPECT_EQ(GetElevationServiceDisplayName(),
            expected.elevation_service_display_name);
  EXPECT_EQ(GetElevationServiceName(), expected.elevation_service_name);
  EXPECT_EQ(GetTracingServiceDisplayName(),
            expected.tracing_service_display_name);
  EXPECT_EQ(GetTracingServiceName(), expected.tracing_service_name);
}

INSTANTIATE_TEST_SUITE_P(ModesAndLevels, ProductNamesTest,
                         ::testing::Combine(::testing::ValuesIn(kExpectedModes),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "System" : "User");
                         });

TEST(ProductNamesExamplesTest, TheNightlyModesKeys) {
  install_modes::test_support::UseInstallDetails(install_modes::kNightlyIndex,
                                                 L"nightly");
  EXPECT_EQ(GetProductRegistryPath(), L"Software\\nimbrook\\Kestrav-Nightly");
  EXPECT_TRUE(GetUninstallRegistryPath().ends_with(
      L"\\Uninstall\\nimbrook Kestrav-Nightly"));
  install_modes::SetInstallDetails(nullptr);
}

TEST(ProductNamesExamplesTest, AnIconPathEndsInACommaAndTheIndex) {
  EXPECT_EQ(BuildIconPath(L"D:\\x\\kestrav.exe", 9), L"D:\\x\\kestrav.exe,9");
  EXPECT_EQ(BuildIconPath(L"D:\\x\\kestrav.exe", -1), L"D:\\x\\kestrav.exe,-1");
  EXPECT_EQ(BuildIconPath(L"", 0), L",0");
}

TEST(ProductNamesExamplesTest, TheExtendedStableFlagIsTheRecords) {
  auto details =
      install_modes::test_support::DetailsFor(install_modes::kStableIndex, L"");
  details->set_is_extended_stable_channel(true);
  install_modes::SetInstallDetails(std::move(details));
  EXPECT_TRUE(install_modes::IsExtendedStableChannel());
  install_modes::SetInstallDetails(nullptr);
}

TEST(ProductNamesDeathTest, NamesBeforeTheInstallDetailsEndTheProcess) {
  install_modes::SetInstallDetails(nullptr);
  EXPECT_DEATH(GetProductRegistryPath(), "install details");
  EXPECT_DEATH(GetClientStateKeyPath(), "install details");
  EXPECT_DEATH(GetElevationServiceName(), "install details");
  EXPECT_DEATH(install_modes::GetTracingServiceClsid(), "install details");
  install_modes::SetInstallDetails(
      std::make_unique<install_modes::InstallDetails>());
  EXPECT_DEATH(GetUninstallRegistryPath(), "install mode");
  install_modes::SetInstallDetails(nullptr);
}

}  // namespace
}  // namespace installer
