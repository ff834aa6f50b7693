#include "install_modes/install_modes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "install_modes/testing/expected_install_modes.h"
#include "install_modes/testing/install_details_for_test.h"

namespace install_modes {
namespace {

using test_support::ExpectedMode;
using test_support::GuidText;
using test_support::kExpectedModes;
using test_support::kZeroGuidText;

constexpr wchar_t kSidBase[] =
    L"S-1-15-2-1603428234-1040624772-3436777400-1038063792-2846197712-";

class InstallModeRowTest : public ::testing::TestWithParam<ExpectedMode> {};

TEST_P(InstallModeRowTest, EveryFieldIsTheProductsIdentity) {
  const ExpectedMode& expected = GetParam();
  ASSERT_LT(expected.index, kNumInstallModes);
  const InstallMode& mode = kInstallModes[expected.index];

  EXPECT_EQ(mode.size, sizeof(InstallMode));
  EXPECT_EQ(mode.index, expected.index);
  EXPECT_STREQ(mode.install_switch, expected.install_switch);
  EXPECT_STREQ(mode.install_suffix, expected.install_suffix);
  EXPECT_STREQ(mode.logo_suffix, expected.logo_suffix);
  EXPECT_STREQ(mode.app_guid, expected.app_guid);
  EXPECT_STREQ(mode.base_app_name, expected.base_app_name);
  EXPECT_STREQ(mode.base_app_id, expected.base_app_id);
  EXPECT_STREQ(mode.browser_prog_id_prefix, expected.browser_prog_id_prefix);
  EXPECT_STREQ(mode.browser_prog_id_description,
               expected.browser_prog_id_description);
  EXPECT_STREQ(mode.direct_launch_url_scheme,
               expected.direct_launch_url_scheme);
  EXPECT_STREQ(mode.pdf_prog_id_prefix, expected.pdf_prog_id_prefix);
  EXPECT_STREQ(mode.pdf_prog_id_description, expected.pdf_prog_id_description);
  EXPECT_STREQ(mode.active_setup_guid, expected.app_guid);
  EXPECT_EQ(GuidText(mode.toast_activator_clsid),
            expected.toast_activator_clsid);
  EXPECT_EQ(GuidText(mode.elevator_clsid), expected.elevator_clsid);
  EXPECT_EQ(GuidText(mode.elevator_iid), expected.elevator_iid);
  EXPECT_EQ(GuidText(mode.elevator_iid_2), kZeroGuidText);
  EXPECT_EQ(GuidText(mode.tracing_service_clsid), kZeroGuidText);
  EXPECT_EQ(GuidText(mode.tracing_service_iid), kZeroGuidText);
  EXPECT_EQ(GuidText(mode.tracing_service_iid_2), kZeroGuidText);
  EXPECT_STREQ(mode.default_channel_name, expected.default_channel_name);
  EXPECT_EQ(mode.channel_strategy, expected.channel_strategy);
  EXPECT_TRUE(mode.supports_system_level);
  EXPECT_TRUE(mode.supports_set_as_default_browser);
  EXPECT_EQ(mode.app_icon_resource_index, expected.app_icon_resource_index);
  EXPECT_EQ(mode.app_icon_resource_id, expected.app_icon_resource_id);
  EXPECT_EQ(mode.html_doc_icon_resource_index, 0);
  EXPECT_EQ(mode.pdf_doc_icon_resource_index, 0);
  EXPECT_EQ(std::wstring(mode.sandbox_sid_prefix),
            std::wstring(kSidBase) + expected.sandbox_sid_last_group);
}

INSTANTIATE_TEST_SUITE_P(Rows, InstallModeRowTest,
                         ::testing::ValuesIn(kExpectedModes),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

TEST(InstallModesTest, EnumerationsHaveTheirFixedValues) {
  EXPECT_EQ(static_cast<int>(Channel::UNKNOWN), 0);
  EXPECT_EQ(static_cast<int>(Channel::CANARY), 1);
  EXPECT_EQ(static_cast<int>(Channel::DEV), 2);
  EXPECT_EQ(static_cast<int>(Channel::BETA), 3);
  EXPECT_EQ(static_cast<int>(Channel::STABLE), 4);
  EXPECT_EQ(static_cast<int>(ChannelStrategy::FROM_UPDATER), 0);
  EXPECT_EQ(static_cast<int>(ChannelStrategy::FIXED), 1);
  EXPECT_EQ(static_cast<int>(ChannelOrigin::INSTALL_MODE), 0);
  EXPECT_EQ(static_cast<int>(ChannelOrigin::UPDATER), 1);
  EXPECT_EQ(sizeof(Channel), 4u);
  EXPECT_EQ(sizeof(ChannelStrategy), 4u);
  EXPECT_EQ(sizeof(Guid), 16u);
}

}  // namespace
}  // namespace install_modes
