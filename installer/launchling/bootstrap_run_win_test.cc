#include "installer/launchling/bootstrap_run_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/launchling/delete_with_retries_win.h"
#include "installer/launchling/testing/fake_bootstrap_steps_win.h"
#include "installer/launchling/testing/updater_keys_fixture_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::Dword;
using test_support::FakeBootstrapSteps;
using test_support::Sz;
using Journal = std::vector<std::wstring>;
using Values = std::map<std::wstring, std::wstring>;

const std::wstring kDir = L"C:\\Downloads\\CR_0A1B2.tmp\\";
const std::wstring kSetup = kDir + L"setup.exe";
const std::wstring kPatch = kDir + L"SETUP.PATCH";

std::wstring Delete(const std::wstring& path) {
  return L"DeleteWithRetries " + path;
}
const std::wstring kOwnPath = L"GetModuleFileName";
const std::wstring kCreateDir = L"CreateProtectedTempDir C:\\Downloads\\";
const std::wstring kExtract = L"ExtractPayloadResources " + kDir;
const std::wstring kPatchCall =
    L"PatchSetupWithPreviousVersion " + kPatch + L" " + kSetup;
const std::wstring kTrim = L"TrimWorkingSet";
const std::wstring kRunSetup = L"RunSetup " + kSetup + L" TRESK.PACKED.7Z B7";
std::wstring Hold(const std::wstring& dir) {
  return L"HoldLaunchFiles C:\\Downloads\\launchling.exe " + dir;
}
const std::wstring kHold = Hold(kDir);
const std::wstring kRelease = L"ReleaseLaunchFiles";

// `setup` as the failure record names it: result 1, the exit code, the extra
// code; always after the "-full" tag.
Values Recorded(ExitResult result) {
  return {{L"ap", Sz(L"-full")},
          {L"InstallerResult", Dword(1)},
          {L"InstallerError", Dword(result.exit_code)},
          {L"InstallerExtraCode1", Dword(result.extra_code)}};
}

Values Succeeded(DWORD extra_code) {
  return {{L"ap", Sz(L"-full")}, {L"InstallerExtraCode1", Dword(extra_code)}};
}

class BootstrapRunTest : public test_support::UpdaterKeysTest {
 protected:
  BootstrapRunTest() { CreateClientState(false); }

  ExitResult Run(const std::wstring& arguments = L"") {
    const std::wstring command_line =
        L"\"C:\\Downloads\\launchling.exe\"" + arguments;
    return RunBootstrap(::GetModuleHandleW(nullptr), command_line.c_str(),
                        steps_);
  }

  FakeBootstrapSteps steps_;
};

TEST_F(BootstrapRunTest, ASuccessfulRunTakesEveryStepInOrder) {
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  EXPECT_EQ(steps_.journal,
            (Journal{kOwnPath, kCreateDir, kHold, kExtract, kTrim, kRunSetup,
                     kRelease, Delete(kSetup), Delete(kDir)}));
  EXPECT_EQ(ClientStateValues(false), Succeeded(0x30000));
}

TEST_F(BootstrapRunTest, FailuresBeforeTheDirectoryLeaveNoTrace) {
  struct Case {
    const char* name;
    std::wstring arguments;
    std::function<void(FakeBootstrapSteps&)> set_up;
    ExitResult result;
    Journal journal;
  } const cases[] = {
      {"--cleanup", L" --cleanup", nullptr, {118, 0}, {}},
      {"-tresk-frame", L" --system-level -tresk-frame", nullptr, {118, 0}, {}},
      {"own path unreadable",
       L"",
       [](FakeBootstrapSteps& s) { s.own_path.clear(); },
       {108, 0},
       {kOwnPath}},
      {"own path without backslash",
       L"",
       [](FakeBootstrapSteps& s) { s.own_path = L"launchling.exe"; },
       {108, 0},
       {kOwnPath}},
      {"own path of 260 characters",
       L"",
       [](FakeBootstrapSteps& s) {
         s.own_path = L"C:\\" + std::wstring(257, L'a');
       },
       {108, 0},
       {kOwnPath}},
      {"directory path too long",
       L"",
       [](FakeBootstrapSteps& s) {
         s.temp_dir_result = {108, 0};
       },
       {108, 0},
       {kOwnPath, kCreateDir}},
      {"ten names taken",
       L"",
       [](FakeBootstrapSteps& s) {
         s.temp_dir_result = {109, 0};
       },
       {109, 0},
       {kOwnPath, kCreateDir}},
      {"no security descriptor",
       L"",
       [](FakeBootstrapSteps& s) {
         s.temp_dir_result = {117, 1337};
       },
       {117, 1337},
       {kOwnPath, kCreateDir}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps_ = FakeBootstrapSteps();
    if (c.set_up) c.set_up(steps_);
    EXPECT_EQ(Run(c.arguments), c.result);
    EXPECT_EQ(steps_.journal, c.journal);
    EXPECT_TRUE(ClientStateValues(false).empty());
    EXPECT_FALSE(ClientStateExists(true));
  }
}

TEST_F(BootstrapRunTest, TheBaseDirectoryIsTheOwnPathUpToItsLastBackslash) {
  const std::wstring base = L"C:\\" + std::wstring(241, L'd') + L"\\";
  steps_.own_path = base + L"launchling.exe";  // 259 characters
  ASSERT_EQ(steps_.own_path.size(), 259u);
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  EXPECT_EQ(steps_.journal[1], L"CreateProtectedTempDir " + base);
}

TEST_F(BootstrapRunTest, EveryFailureAfterTheDirectoryIsCleanedUpAndRecorded) {
  struct Case {
    const char* name;
    std::function<void(FakeBootstrapSteps&)> set_up;
    ExitResult result;
    Journal journal;  // from extraction on
  } const cases[] = {
      {"no archive",
       [](FakeBootstrapSteps& s) {
         s.extract_result = {112, 2};
         s.extracted_name.clear();
       },
       {112, 2},
       {kExtract, kTrim, kRelease, Delete(kDir)}},
      {"setup file not written",
       [](FakeBootstrapSteps& s) {
         s.extract_result = {116, 112};
       },
       {116, 112},
       {kExtract, kTrim, kRelease, Delete(kSetup), Delete(kDir)}},
      {"cabinet expansion failed",
       [](FakeBootstrapSteps& s) {
         s.extract_result = {115, 0};
       },
       {115, 0},
       {kExtract, kTrim, kRelease, Delete(kSetup), Delete(kDir)}},
      {"previous setup exits with 3",
       [](FakeBootstrapSteps& s) {
         s.extract_result = kSetupIsAPatch;
         s.extracted_name = L"SETUP.PATCH";
         s.patch_result = {3, 0};
       },
       {3, 0},
       {kExtract, kPatchCall, kTrim, kRelease, Delete(kPatch), Delete(kSetup),
        Delete(kDir)}},
      {"previous setup not registered",
       [](FakeBootstrapSteps& s) {
         s.extract_result = kSetupIsAPatch;
         s.extracted_name = L"SETUP.PATCH";
         s.patch_result = {110, 2};
       },
       {110, 2},
       {kExtract, kPatchCall, kTrim, kRelease, Delete(kPatch), Delete(kSetup),
        Delete(kDir)}},
      {"setup cannot start",
       [](FakeBootstrapSteps& s) {
         s.setup_result = {124, 5};
       },
       {124, 5},
       {kExtract, kTrim, kRunSetup, kRelease, Delete(kSetup), Delete(kDir)}},
      {"setup exits with 7",
       [](FakeBootstrapSteps& s) {
         s.setup_result = {7, 0};
       },
       {7, 0},
       {kExtract, kTrim, kRunSetup, kRelease, Delete(kSetup), Delete(kDir)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps_ = FakeBootstrapSteps();
    c.set_up(steps_);
    EXPECT_EQ(Run(), c.result);
    Journal expected = {kOwnPath, kCreateDir, kHold};
    expected.insert(expected.end(), c.journal.begin(), c.journal.end());
    EXPECT_EQ(steps_.journal, expected);
    EXPECT_EQ(ClientStateValues(false), Recorded(c.result));
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            ClientStatePath(kStableAppGuid));
    CreateClientState(false);
  }
}

TEST_F(BootstrapRunTest, FilesThatCannotBeHeldStartNothingAndAreRecorded) {
  steps_.hold_error = ERROR_SHARING_VIOLATION;
  EXPECT_EQ(Run(), (ExitResult{124, ERROR_SHARING_VIOLATION}));
  EXPECT_EQ(steps_.journal,
            (Journal{kOwnPath, kCreateDir, kHold, kTrim, Delete(kDir)}));
  EXPECT_EQ(ClientStateValues(false), Recorded({124, ERROR_SHARING_VIOLATION}));
}

TEST_F(BootstrapRunTest, ARecordSetupLeftWinsOverOurs) {
  steps_.setup_result = {7, 0};
  steps_.while_setup_runs = [this] {
    WriteClientStateDword(false, L"InstallerResult", 4);
  };
  EXPECT_EQ(Run(), (ExitResult{7, 0}));
  EXPECT_EQ(ClientStateValues(false),
            (Values{{L"ap", Sz(L"-full")}, {L"InstallerResult", Dword(4)}}));
}

TEST_F(BootstrapRunTest, APatchedSetupIsBuiltInTheDirectoryAndRun) {
  steps_.extract_result = kSetupIsAPatch;
  steps_.extracted_name = L"SETUP.PATCH";
  steps_.patch_attempts = 4;
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  EXPECT_EQ(steps_.journal,
            (Journal{kOwnPath, kCreateDir, kHold, kExtract, kPatchCall, kTrim,
                     kRunSetup, kRelease, Delete(kPatch), Delete(kSetup),
                     Delete(kDir)}));
  EXPECT_EQ(ClientStateValues(false), Succeeded(0x30003));
}

TEST_F(BootstrapRunTest, ANewSetupPathThatDoesNotFitEndsWith108) {
  // 251 characters: "S.P" fits after it, "setup.exe" does not.
  const std::wstring dir = L"C:\\" + std::wstring(247, L'd') + L"\\";
  ASSERT_EQ(dir.size(), 251u);
  steps_.temp_dir = dir;
  steps_.extract_result = kSetupIsAPatch;
  steps_.extracted_name = L"S.P";
  EXPECT_EQ(Run(), (ExitResult{108, 0}));
  EXPECT_EQ(steps_.journal,
            (Journal{kOwnPath, kCreateDir, Hold(dir),
                     L"ExtractPayloadResources " + dir, kTrim, kRelease,
                     Delete(dir + L"S.P"), Delete(dir)}));
  EXPECT_EQ(ClientStateValues(false), Recorded({108, 0}));
}

TEST_F(BootstrapRunTest, TheWorstDeletionOfTheRunIsReported) {
  struct Case {
    DWORD extract_attempts;
    DWORD setup_attempts;
    DWORD dir_attempts;
    DWORD code;
  } const cases[] = {
      {1, 3, 1, 0x30002}, {1, 1, 5, 0x30004},     {7, 2, 2, 0x30006},
      {0, 1, 1, 0x30000}, {1, 100, 100, 0x30063},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.extract_attempts << " " << c.setup_attempts << " "
                 << c.dir_attempts);
    steps_ = FakeBootstrapSteps();
    steps_.extract_attempts = c.extract_attempts;
    steps_.delete_attempts = {{kSetup, c.setup_attempts},
                              {kDir, c.dir_attempts}};
    EXPECT_EQ(Run(), (ExitResult{0, 0}));
    EXPECT_EQ(ClientStateValues(false)[L"InstallerExtraCode1"], Dword(c.code));
  }
}

TEST_F(BootstrapRunTest,
       WithoutCleanupNothingIsDeletedButExtractionStillCounts) {
  const wchar_t kZero[] = L"0";
  WriteCleanupValue(REG_SZ, kZero, sizeof(kZero));
  steps_.extract_attempts = 3;
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  EXPECT_EQ(steps_.journal, (Journal{kOwnPath, kCreateDir, kHold, kExtract,
                                     kTrim, kRunSetup, kRelease}));
  EXPECT_EQ(ClientStateValues(false), Succeeded(0x30002));
}

TEST_F(BootstrapRunTest, TheLevelAndTheChannelChooseTheKey) {
  struct Case {
    const wchar_t* arguments;
    const wchar_t* machine_variable;
    bool system_level;
    const wchar_t* app_guid;
  } const cases[] = {
      {L" --system-level --tresk-beta", nullptr, true, kBetaAppGuid},
      {L" -system-level -tresk-dev", nullptr, true, kDevAppGuid},
      {L" --tresk-sxs", nullptr, false, kNightlyAppGuid},
      {L"", L"1", true, kStableAppGuid},
      {L"", L"1x", false, kStableAppGuid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.arguments << " "
                 << (c.machine_variable ? c.machine_variable : L"(unset)"));
    install_modes::test_support::ScopedEnvironmentVariable variable(
        L"OrvaneSoftwareUpdateIsMachine", c.machine_variable);
    CreateClientState(c.system_level, c.app_guid);
    steps_ = FakeBootstrapSteps();
    steps_.setup_result = {7, 0};
    Run(c.arguments);
    EXPECT_EQ(ClientStateValues(c.system_level, c.app_guid), Recorded({7, 0}));
    for (bool level : {false, true}) {
      for (const wchar_t* guid :
           {kStableAppGuid, kBetaAppGuid, kDevAppGuid, kNightlyAppGuid}) {
        if (level == c.system_level && guid == c.app_guid) continue;
        EXPECT_TRUE(ClientStateValues(level, guid).empty());
      }
    }
    install_modes::test_support::DeleteTree(Root(c.system_level),
                                            ClientStatePath(c.app_guid));
  }
}

TEST_F(BootstrapRunTest, NoClientStateKeyMeansNoRecordAndNoKey) {
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          ClientStatePath(kStableAppGuid));
  steps_.setup_result = {7, 0};
  EXPECT_EQ(Run(), (ExitResult{7, 0}));
  EXPECT_FALSE(ClientStateExists(false));
}

// The same run over real files, with real deletions and counted pauses.
DWORD g_pauses = 0;
void WINAPI CountPause(DWORD) { ++g_pauses; }

class BootstrapRunOnDiskTest : public BootstrapRunTest {
 protected:
  BootstrapRunOnDiskTest() {
    g_pauses = 0;
    steps_.real_files = true;
    steps_.temp_dir = scratch_.PathWithSeparator() + L"CR_0A1B2.tmp\\";
  }
  std::wstring DirPath(const wchar_t* name) { return steps_.temp_dir + name; }

  kit::test_support::ScratchDir scratch_;
  ScopedRetrySleepOverride no_sleep_{&CountPause};
};

TEST_F(BootstrapRunOnDiskTest, AFailedSelfPatchLeavesNoDirectoryAndNoFile) {
  steps_.extract_result = kSetupIsAPatch;
  steps_.extracted_name = L"SETUP.PATCH";
  steps_.patch_writes_new_setup = true;  // A partial new `setup`.
  steps_.patch_result = {3, 0};
  EXPECT_EQ(Run(), (ExitResult{3, 0}));
  EXPECT_THAT(scratch_.Names(), testing::IsEmpty());
  EXPECT_EQ(g_pauses, 0u);
  EXPECT_EQ(ClientStateValues(false), Recorded({3, 0}));
}

TEST_F(BootstrapRunOnDiskTest, AHeldSetupCostsAHundredAttemptsAndIsCounted) {
  HANDLE held = INVALID_HANDLE_VALUE;
  steps_.while_setup_runs = [this, &held] {
    held = ::CreateFileW(DirPath(L"setup.exe").c_str(), GENERIC_READ,
                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ::CloseHandle(held);
  // 99 pauses for `setup`, 99 for the directory it keeps from going.
  EXPECT_EQ(g_pauses, 198u);
  EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"CR_0A1B2.tmp"}));
  EXPECT_EQ(ClientStateValues(false), Succeeded(0x30063));
}

TEST_F(BootstrapRunOnDiskTest, AReadOnlySetupGoesWithoutARetry) {
  steps_.while_setup_runs = [this] {
    ::SetFileAttributesW(DirPath(L"setup.exe").c_str(),
                         FILE_ATTRIBUTE_READONLY);
  };
  EXPECT_EQ(Run(), (ExitResult{0, 0}));
  EXPECT_THAT(scratch_.Names(), testing::IsEmpty());
  EXPECT_EQ(ClientStateValues(false), Succeeded(0x30000));
}

}  // namespace
}  // namespace launchling
