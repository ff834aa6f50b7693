#include "installer/launchling/bootstrap_configuration_win.h"

#include <gtest/gtest.h>

#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/launchling/testing/updater_keys_fixture_win.h"

namespace launchling {
namespace {

using install_modes::test_support::ScopedEnvironmentVariable;

constexpr wchar_t kProgram[] = L"\"C:\\Downloads\\launchling.exe\"";

class BootstrapConfigurationTest : public test_support::UpdaterKeysTest {};

TEST_F(BootstrapConfigurationTest,
       SwitchesCompareWholeWithoutCaseAndOneOrTwoDashes) {
  struct Case {
    const wchar_t* arguments;
    const wchar_t* app_guid;
    bool system_level;
    bool skip_install;
  } const cases[] = {
      {L"", kStableAppGuid, false, false},
      {L" --tresk-beta", kBetaAppGuid, false, false},
      {L" --tresk-dev --tresk-beta", kBetaAppGuid, false, false},
      {L" --tresk-beta --tresk-dev", kDevAppGuid, false, false},
      {L" -tresk-sxs", kNightlyAppGuid, false, false},
      {L" --TRESK-SXS", kNightlyAppGuid, false, false},
      {L" \"--tresk-beta\"", kBetaAppGuid, false, false},
      {L" --system-level", kStableAppGuid, true, false},
      {L" --SYSTEM-LEVEL", kStableAppGuid, true, false},
      {L" -system-level", kStableAppGuid, true, false},
      {L" /system-level", kStableAppGuid, false, false},
      {L" ---system-level", kStableAppGuid, false, false},
      {L" system-level", kStableAppGuid, false, false},
      {L" --system-level=1", kStableAppGuid, false, false},
      {L" --system-levels", kStableAppGuid, false, false},
      {L" --cleanup", kStableAppGuid, false, true},
      {L" -cleanup", kStableAppGuid, false, true},
      {L" --tresk-frame", kStableAppGuid, false, true},
      {L" -TRESK-FRAME", kStableAppGuid, false, true},
      {L" --cleanup-now", kStableAppGuid, false, false},
      {L" --tresk-beta --do-not-care --cleanup --system-level", kBetaAppGuid,
       true, true},
  };
  for (const Case& c : cases) {
    const std::wstring command_line = kProgram + std::wstring(c.arguments);
    SCOPED_TRACE(testing::Message() << command_line);
    BootstrapConfiguration configuration;
    ASSERT_TRUE(
        ParseBootstrapCommandLine(&configuration, command_line.c_str()));
    EXPECT_STREQ(configuration.app_guid, c.app_guid);
    EXPECT_EQ(configuration.system_level, c.system_level);
    EXPECT_EQ(configuration.skip_install, c.skip_install);
    EXPECT_EQ(configuration.command_line, command_line.c_str());
  }
}

TEST_F(BootstrapConfigurationTest, TheProgramNameIsNeverASwitch) {
  BootstrapConfiguration configuration;
  ASSERT_TRUE(ParseBootstrapCommandLine(&configuration,
                                        L"--tresk-beta --system-level"));
  EXPECT_EQ(configuration.argument_count, 2);
  EXPECT_STREQ(configuration.arguments[0], L"--tresk-beta");
  EXPECT_STREQ(configuration.app_guid, kStableAppGuid);
  EXPECT_TRUE(configuration.system_level);
}

TEST_F(BootstrapConfigurationTest, TheMachineVariableCountsOnlyAsExactlyOne) {
  struct Case {
    const wchar_t* value;  // null: not set
    const wchar_t* arguments;
    bool system_level;
  } const cases[] = {
      {nullptr, L"", false}, {L"1", L"", true},
      {L"1x", L"", false},   {L"11", L"", false},
      {L"0", L"", false},    {L" 1", L"", false},
      {L"", L"", false},     {L"0", L" --SYSTEM-LEVEL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.value ? c.value : L"(unset)") << "|" << c.arguments);
    ScopedEnvironmentVariable variable(L"OrvaneSoftwareUpdateIsMachine",
                                       c.value);
    const std::wstring command_line = kProgram + std::wstring(c.arguments);
    BootstrapConfiguration configuration;
    ASSERT_TRUE(
        ParseBootstrapCommandLine(&configuration, command_line.c_str()));
    EXPECT_EQ(configuration.system_level, c.system_level);
  }
}

TEST_F(BootstrapConfigurationTest, CleanupIsOffOnlyForAReadableLeadingZero) {
  const wchar_t kZero[] = L"0";
  const wchar_t kZeros[] = L"00";
  const wchar_t kOne[] = L"1";
  const DWORD kDwordZero = 0;
  struct Case {
    const char* name;
    DWORD type;
    const void* data;
    DWORD bytes;  // 0 with null data: no value at all
    bool cleanup;
  } const cases[] = {
      {"no value", REG_NONE, nullptr, 0, true},
      {"\"0\"", REG_SZ, kZero, sizeof(kZero), false},
      {"\"0\" without NUL", REG_SZ, kZero, 2, false},
      {"\"00\"", REG_SZ, kZeros, sizeof(kZeros), true},
      {"\"1\"", REG_SZ, kOne, sizeof(kOne), true},
      {"empty", REG_SZ, kZero + 1, 2, true},
      {"dword 0", REG_DWORD, &kDwordZero, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.data) WriteCleanupValue(c.type, c.data, c.bytes);
    BootstrapConfiguration configuration;
    ASSERT_TRUE(configuration.Initialize(nullptr, kProgram));
    EXPECT_EQ(configuration.cleanup, c.cleanup);
  }
}

TEST_F(BootstrapConfigurationTest, PreviousVersionIsAnEvenSizedTerminatedText) {
  const wchar_t kVersion[] = L"155.0.7.1";
  struct Case {
    const char* name;
    const void* data;
    DWORD size;
    bool taken;
  } const cases[] = {
      {"terminated", kVersion, sizeof(kVersion), true},
      {"without NUL", kVersion, sizeof(kVersion) - 2, false},
      {"odd size", kVersion, sizeof(kVersion) - 1, false},
      {"only a NUL", kVersion + 9, 2, true},
      {"empty", kVersion, 0, false},
      {"missing", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreviousVersionFromResource(c.data, c.size),
              c.taken ? c.data : nullptr);
  }
}

TEST_F(BootstrapConfigurationTest,
       InitializeReadsTheImageAndStartsFromDefaults) {
  // This test program carries RCDATA 1, as a differential payload does.
  BootstrapConfiguration configuration;
  ASSERT_TRUE(configuration.Initialize(::GetModuleHandleW(nullptr),
                                       L"x.exe --tresk-beta --system-level"));
  EXPECT_STREQ(configuration.previous_version, L"155.0.7.1");
  EXPECT_STREQ(configuration.app_guid, kBetaAppGuid);

  const HMODULE image = ::LoadLibraryExW(
      KESTRAV_BINARY_DIR L"/installer/launchling/launchling.exe", nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(configuration.Initialize(image, L"x.exe"));
  EXPECT_EQ(configuration.previous_version, nullptr);
  EXPECT_STREQ(configuration.app_guid, kStableAppGuid);
  EXPECT_FALSE(configuration.system_level);
  EXPECT_TRUE(configuration.cleanup);
  EXPECT_EQ(configuration.argument_count, 1);
  ::FreeLibrary(image);
}

}  // namespace
}  // namespace launchling
