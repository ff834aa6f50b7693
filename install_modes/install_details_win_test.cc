#include "install_modes/install_details_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "install_modes/install_util.h"
#include "install_modes/testing/registry_writer_win.h"

namespace install_modes {
namespace {

using test_support::DeleteTree;
using test_support::ScopedEnvironmentVariable;
using test_support::UpdaterKeysLock;
using test_support::WriteDword;
using test_support::WriteString;

std::wstring ProgramFiles() {
  wchar_t buffer[MAX_PATH];
  const DWORD length =
      ::GetEnvironmentVariableW(L"PROGRAMFILES", buffer, MAX_PATH);
  return std::wstring(buffer, length < MAX_PATH ? length : 0);
}

// Where the mode's tunnelkeep lies: Program Files at system level, local app
// data otherwise.
std::wstring ExePath(const InstallMode& mode, bool system_level) {
  const std::wstring base = system_level
                                ? ProgramFiles() + L"\\"
                                : L"C:\\users\\someone\\AppData\\Local\\";
  return base + L"nimbrook\\Kestrav" + mode.install_suffix +
         L"\\Application\\156.1.98.0\\tunnelkeep.exe";
}

// The updater keys are fixed paths: the tests hold the shared lock and start
// and end with none of them in either hive or view.
class InstallDetailsWinTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveUpdaterKeys(); }
  void TearDown() override {
    RemoveUpdaterKeys();
    SetInstallDetails(nullptr);
  }

  static void RemoveUpdaterKeys() {
    for (const InstallMode& mode : kInstallModes) {
      for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DeleteTree(root, GetClientsKeyPathFor(mode.app_guid));
        DeleteTree(root, GetClientStateKeyPathFor(mode.app_guid));
      }
    }
  }

  UpdaterKeysLock lock_;
};

// Every mode at both levels reads the updater's values of its own hive, in the
// 32-bit view, while decoys sit in the other hive and in the machine's 64-bit
// view.
TEST_F(InstallDetailsWinTest, EveryModeAtBothLevels) {
  ASSERT_FALSE(ProgramFiles().empty());
  for (const InstallMode& mode : kInstallModes) {
    for (bool system_level : {false, true}) {
      SCOPED_TRACE(std::wstring(mode.base_app_name) +
                   (system_level ? L" system" : L" user"));
      RemoveUpdaterKeys();
      const HKEY hive = system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
      const HKEY other_hive =
          system_level ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
      const std::wstring clients = GetClientsKeyPathFor(mode.app_guid);
      const std::wstring state = GetClientStateKeyPathFor(mode.app_guid);
      ASSERT_TRUE(
          WriteString(hive, KEY_WOW64_32KEY, clients, L"channel", L"Beta"));
      ASSERT_TRUE(
          WriteString(hive, KEY_WOW64_32KEY, state, L"ap", L"x64-the-ap"));
      ASSERT_TRUE(WriteString(hive, KEY_WOW64_32KEY, state + L"\\cohort",
                              L"name", L"Cohort A"));
      ASSERT_TRUE(WriteString(other_hive, KEY_WOW64_32KEY, clients, L"channel",
                              L"dev"));
      ASSERT_TRUE(WriteString(other_hive, KEY_WOW64_32KEY, state, L"ap",
                              L"other hive"));
      ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, clients,
                              L"channel", L"dev"));
      ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, state, L"ap",
                              L"64-bit view"));

      auto details = MakeInstallDetails(ExePath(mode, system_level));
      ASSERT_EQ(details->mode(), &mode);
      EXPECT_EQ(details->system_level(), system_level);
      EXPECT_EQ(details->update_ap(), L"x64-the-ap");
      EXPECT_EQ(details->update_cohort_name(), L"Cohort A");
      EXPECT_FALSE(details->is_extended_stable_channel());
      if (mode.channel_strategy == ChannelStrategy::FROM_UPDATER) {
        EXPECT_EQ(details->channel(), L"beta");
        EXPECT_EQ(details->channel_origin(), ChannelOrigin::UPDATER);
        EXPECT_EQ(details->channel_override(),
                  std::optional<std::wstring_view>(L"Beta"));
      } else {
        EXPECT_EQ(details->channel(), mode.default_channel_name);
        EXPECT_EQ(details->channel_origin(), ChannelOrigin::INSTALL_MODE);
        EXPECT_FALSE(details->channel_override().has_value());
      }
      const InstallDetailsPayload& payload = details->payload();
      EXPECT_EQ(payload.mode, &mode);
      EXPECT_EQ(payload.channel_length, details->channel().size());
    }
  }
}

TEST_F(InstallDetailsWinTest, StableChannelFromEachUpdaterForm) {
  const std::wstring clients =
      GetClientsKeyPathFor(kInstallModes[kStableIndex].app_guid);
  const struct {
    const wchar_t* value;  // Null: no "channel" value.
    DWORD type;
    const wchar_t* channel;
    ChannelOrigin origin;
    bool extended;
    std::optional<std::wstring_view> override_text;
  } kCases[] = {
      {nullptr, REG_SZ, L"", ChannelOrigin::INSTALL_MODE, false, std::nullopt},
      {L"", REG_SZ, L"", ChannelOrigin::UPDATER, false, L""},
      {L"stable", REG_SZ, L"", ChannelOrigin::UPDATER, false, L"stable"},
      {L"extended", REG_SZ, L"", ChannelOrigin::UPDATER, true, L"extended"},
      {L"Extended", REG_SZ, L"", ChannelOrigin::UPDATER, true, L"Extended"},
      {L"Beta", REG_SZ, L"beta", ChannelOrigin::UPDATER, false, L"Beta"},
      {L"beta", REG_EXPAND_SZ, L"beta", ChannelOrigin::UPDATER, false, L"beta"},
      {L"DEV", REG_SZ, L"dev", ChannelOrigin::UPDATER, false, L"DEV"},
      {L"nightly", REG_SZ, L"", ChannelOrigin::INSTALL_MODE, false,
       std::nullopt},
      {L"canary", REG_SZ, L"", ChannelOrigin::INSTALL_MODE, false,
       std::nullopt},
      {L"beta", REG_MULTI_SZ, L"", ChannelOrigin::INSTALL_MODE, false,
       std::nullopt},
  };
  const std::wstring exe = ExePath(kInstallModes[kStableIndex], false);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value ? c.value : L"(none)");
    RemoveUpdaterKeys();
    if (c.value) {
      ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, clients,
                              L"channel", c.value, c.type));
    }
    auto details = MakeInstallDetails(exe);
    EXPECT_EQ(details->channel(), c.channel);
    EXPECT_EQ(details->channel_origin(), c.origin);
    EXPECT_EQ(details->is_extended_stable_channel(), c.extended);
    EXPECT_EQ(details->channel_override(), c.override_text);
  }
}

TEST_F(InstallDetailsWinTest, UnreadableUpdaterValuesAreEmpty) {
  const InstallMode& mode = kInstallModes[kDevIndex];
  const std::wstring state = GetClientStateKeyPathFor(mode.app_guid);
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, state, L"ap", 1));
  std::wstring ap = L"stale";
  std::wstring cohort = L"stale";
  const DetermineChannelResult result =
      DetermineChannel(mode, false, L"beta", &ap, &cohort);
  EXPECT_EQ(ap, L"");
  EXPECT_EQ(cohort, L"");
  EXPECT_EQ(result.channel, L"dev");
  EXPECT_EQ(result.origin, ChannelOrigin::INSTALL_MODE);
}

TEST_F(InstallDetailsWinTest, ProgramFilesFromTheEnvironment) {
  ScopedEnvironmentVariable program_files(L"PROGRAMFILES", L"D:\\Programs\\");
  ScopedEnvironmentVariable x86(L"PROGRAMFILES(X86)", nullptr);
  ScopedEnvironmentVariable w6432(L"PROGRAMW6432", L"E:\\Wide\\\\");
  EXPECT_TRUE(IsPathInProgramFiles(L"D:\\Programs"));
  EXPECT_TRUE(IsPathInProgramFiles(L"d:\\programs\\x"));
  EXPECT_FALSE(IsPathInProgramFiles(L"D:\\ProgramsX\\x.exe"));
  EXPECT_TRUE(IsPathInProgramFiles(L"E:\\Wide\\x"));
  EXPECT_FALSE(IsPathInProgramFiles(L"C:\\Program Files\\x"));

  auto details = MakeInstallDetails(
      L"D:\\Programs\\nimbrook\\Kestrav-Nightly\\Application\\x.exe");
  EXPECT_EQ(details->mode(), &kInstallModes[kNightlyIndex]);
  EXPECT_TRUE(details->system_level());
  EXPECT_EQ(details->channel(), L"nightly");

  // A variable of MAX_PATH units or more is not used.
  ScopedEnvironmentVariable too_long(L"PROGRAMFILES",
                                     std::wstring(MAX_PATH, L'D').c_str());
  EXPECT_FALSE(IsPathInProgramFiles(std::wstring(MAX_PATH, L'D')));
}

TEST_F(InstallDetailsWinTest, SuffixSelectsTheModeInAnyCase) {
  EXPECT_EQ(
      MakeInstallDetails(L"C:\\x\\nimbrook\\kestrav-BETA\\Application\\x.exe")
          ->mode(),
      &kInstallModes[kBetaIndex]);
  EXPECT_EQ(
      MakeInstallDetails(L"C:\\x\\nimbrook\\Kestrav-Canary\\Application\\x.exe")
          ->mode(),
      &kInstallModes[kStableIndex]);
  EXPECT_EQ(MakeInstallDetails(L"")->mode(), &kInstallModes[kStableIndex]);
}

TEST_F(InstallDetailsWinTest, PrimaryInstallInfoOfThisProgram) {
  // The test program lies outside any product directory and Program Files:
  // stable, user level.
  const std::wstring clients =
      GetClientsKeyPathFor(kInstallModes[kStableIndex].app_guid);
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, clients,
                          L"channel", L"dev"));
  BuildPrimaryInstallInfo();
  ASSERT_NE(GetInstallDetails(), nullptr);
  EXPECT_EQ(GetInstallDetails()->mode(), &kInstallModes[kStableIndex]);
  EXPECT_FALSE(GetInstallDetails()->system_level());
  EXPECT_EQ(GetChannel(), Channel::DEV);
  EXPECT_STREQ(GetBaseAppId(), L"Kestrav");

  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, clients,
                          L"channel", L"extended"));
  BuildPrimaryInstallInfo();
  EXPECT_EQ(GetChannel(), Channel::STABLE);
  EXPECT_EQ(GetChannelName(true), L"extended");
}

}  // namespace
}  // namespace install_modes
