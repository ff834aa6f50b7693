// Runs the built launchling.exe itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "installer/launchling/exit_result_win.h"
#include "installer/launchling/testing/fake_setup_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "installer/launchling/testing/setup_command_line_parser.h"
#include "installer/launchling/testing/updater_keys_fixture_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::Dword;
using test_support::FakeSetupRecord;
using test_support::kFakePreviousSetupRecord;
using test_support::kFakeSetupRecord;
using test_support::ScopedFakeSetupOrders;
using test_support::Sz;
using Values = std::map<std::wstring, std::wstring>;
using Switches = std::vector<std::pair<std::string, std::wstring>>;

constexpr wchar_t kLaunchlingImage[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling.exe";
// The same program carrying the shipped payload layout.
constexpr wchar_t kImageWithPayload[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling_with_payload.exe";
// Assembled as it ships, with the stand-in for `setup` in its cabinet.
constexpr wchar_t kImageWithFakeSetup[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling_with_fake_setup.exe";
// A differential image: a patch for the previous `setup` and the version
// "155.0.7.1" it was made against.
constexpr wchar_t kDifferentialImage[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling_differential.exe";

class LaunchlingImageTest : public test_support::UpdaterKeysTest {
 protected:
  // Starts a copy of `image` in the scratch directory, as from a downloads
  // folder, and returns its exit code.
  DWORD RunCopy(const std::wstring& arguments,
                const wchar_t* image = kLaunchlingImage) {
    const std::wstring program =
        scratch_.PathWithSeparator() + L"launchling.exe";
    EXPECT_TRUE(::CopyFileW(image, program.c_str(), FALSE));
    std::wstring command_line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr,
                          nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
      ADD_FAILURE() << "CreateProcessW: " << ::GetLastError();
      return 0;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 0;
    ::GetExitCodeProcess(process.hProcess, &exit_code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return exit_code;
  }

  std::wstring CopyPath() const {
    return scratch_.PathWithSeparator() + L"launchling.exe";
  }
  FakeSetupRecord Record(const wchar_t* name) const {
    return test_support::ReadFakeSetupRecord(records_.path().value(), name);
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::ScratchDir records_;
};

TEST_F(LaunchlingImageTest, ObsoleteSwitchesEndAt118CreatingAndWritingNothing) {
  const wchar_t* const kAllGuids[] = {kStableAppGuid, kBetaAppGuid, kDevAppGuid,
                                      kNightlyAppGuid};
  for (const wchar_t* arguments : {L"--cleanup", L"-tresk-frame",
                                   L"--tresk-beta --system-level --CLEANUP"}) {
    SCOPED_TRACE(testing::Message() << arguments);
    for (bool system_level : {false, true}) {
      for (const wchar_t* guid : kAllGuids) {
        CreateClientState(system_level, guid);
        WriteClientStateString(system_level, L"ap", L"x", guid);
      }
    }
    EXPECT_EQ(RunCopy(arguments), 118u);
    EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"launchling.exe"}));
    for (bool system_level : {false, true}) {
      for (const wchar_t* guid : kAllGuids) {
        EXPECT_EQ(ClientStateValues(system_level, guid),
                  (Values{{L"ap", Sz(L"x")}}));
      }
    }
  }
}

TEST_F(LaunchlingImageTest, ARunExpandsSetupIntoItsOwnDirectoryBesideItself) {
  // Without cleanup the directory stays to be looked at.
  const wchar_t kKeep[] = L"0";
  WriteCleanupValue(REG_SZ, kKeep, sizeof(kKeep));
  // The extracted stand-in is no program, so `setup` cannot be started.
  EXPECT_EQ(RunCopy(L"", kImageWithPayload), DWORD{kSetupLaunchFailed});

  const std::vector<std::wstring> names = scratch_.Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(names[0], std::wregex(L"CR_[0-9A-F]{5}\\.tmp")));
  EXPECT_EQ(names[1], L"launchling.exe");
  const std::wstring temp_dir = scratch_.PathWithSeparator() + names[0] + L"\\";
  std::vector<std::wstring> inside;
  for (const auto& entry : std::filesystem::directory_iterator(temp_dir)) {
    inside.push_back(entry.path().filename().wstring());
  }
  EXPECT_EQ(inside, (std::vector<std::wstring>{L"setup.exe"}));
  EXPECT_EQ(test_support::ReadFileBytes(temp_dir + L"setup.exe"),
            test_support::ReadFileBytes(
                test_support::PayloadFixturePath(L"setup_body.bin")));
}

TEST_F(LaunchlingImageTest, SetupRunsWhileTheProgramAndItsDirectoryAreHeld) {
  CreateClientState(false);
  ScopedFakeSetupOrders orders(records_.path().value(), 0, 0, true);
  EXPECT_EQ(RunCopy(L"--verbose-logging", kImageWithFakeSetup), 0u);

  const FakeSetupRecord record = Record(kFakeSetupRecord);
  ASSERT_TRUE(record.started);
  // Another process of the user could not put its own file or directory in
  // place of either while `setup` ran.
  EXPECT_EQ(record.rename_own_file_error,
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(record.rename_temp_dir_error,
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  const test_support::ParsedCommandLine parsed =
      test_support::ParseAsSetupDoes(record.command_line);
  const std::wstring base = scratch_.PathWithSeparator();
  ASSERT_TRUE(parsed.program.starts_with(base)) << parsed.program;
  EXPECT_TRUE(
      std::regex_match(parsed.program.substr(base.size()),
                       std::wregex(L"CR_[0-9A-F]{5}\\.tmp\\\\setup\\.exe")))
      << parsed.program;
  EXPECT_EQ(parsed.switches,
            (Switches{{"launch-ling-path", CopyPath()},
                      {"archive-resource-name", L"TRESK.PACKED.7Z"},
                      {"archive-resource-type", L"B7"},
                      {"verbose-logging", L""}}));
  EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"launchling.exe"}));
  EXPECT_EQ(ClientStateValues(false),
            (Values{{L"ap", Sz(L"-full")},
                    {L"InstallerExtraCode1", Dword(0x30000)}}));
}

TEST_F(LaunchlingImageTest, SetupsExitCodeIsTheProgramsAndIsRecorded) {
  CreateClientState(false);
  ScopedFakeSetupOrders orders(records_.path().value(), 7, 0, false);
  EXPECT_EQ(RunCopy(L"", kImageWithFakeSetup), 7u);
  EXPECT_TRUE(Record(kFakeSetupRecord).started);
  EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"launchling.exe"}));
  EXPECT_EQ(ClientStateValues(false),
            (Values{{L"ap", Sz(L"-full")},
                    {L"InstallerResult", Dword(1)},
                    {L"InstallerError", Dword(7)},
                    {L"InstallerExtraCode1", Dword(0)}}));
}

class DifferentialImageTest : public LaunchlingImageTest {
 protected:
  DifferentialImageTest()
      : previous_setup_(installed_.PathWithSeparator() +
                        L"155.0.7.1\\Installer\\setup.exe") {
    std::filesystem::create_directories(
        std::filesystem::path(previous_setup_).parent_path());
    EXPECT_TRUE(::CopyFileW(test_support::FakeSetupProgramPath().c_str(),
                            previous_setup_.c_str(), FALSE));
    CreateClientState(false);
    WriteClientStateString(false, L"UninstallString",
                           L"\"" + previous_setup_ + L"\"");
  }

  kit::test_support::ScratchDir installed_;
  std::wstring previous_setup_;
};

TEST_F(DifferentialImageTest, ThePreviousSetupBuildsTheNewOneWhichThenRuns) {
  ScopedFakeSetupOrders orders(records_.path().value(), 0, 0, false);
  EXPECT_EQ(RunCopy(L"--verbose-logging", kDifferentialImage), 0u);

  const FakeSetupRecord previous = Record(kFakePreviousSetupRecord);
  ASSERT_TRUE(previous.started);
  const test_support::ParsedCommandLine patch =
      test_support::ParseAsSetupDoes(previous.command_line);
  EXPECT_EQ(patch.program, previous_setup_);
  ASSERT_EQ(patch.switches.size(), 3u);
  EXPECT_EQ(patch.switches[0].first, "update-setup-exe");
  EXPECT_TRUE(patch.switches[0].second.ends_with(L".tmp\\SETUP.PATCH"));
  EXPECT_EQ(patch.switches[1].first, "new-setup-exe");
  EXPECT_TRUE(patch.switches[1].second.ends_with(L".tmp\\setup.exe"));
  EXPECT_EQ(patch.switches[2],
            (std::pair<std::string, std::wstring>{"verbose-logging", L""}));

  const FakeSetupRecord setup = Record(kFakeSetupRecord);
  ASSERT_TRUE(setup.started);
  const test_support::ParsedCommandLine run =
      test_support::ParseAsSetupDoes(setup.command_line);
  EXPECT_EQ(run.program, patch.switches[1].second);
  EXPECT_EQ(run.switches,
            (Switches{{"launch-ling-path", CopyPath()},
                      {"archive-resource-name", L"TRESK.PACKED.7Z"},
                      {"archive-resource-type", L"B7"},
                      {"verbose-logging", L""},
                      {"previous-version", L"155.0.7.1"}}));
  EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"launchling.exe"}));
  EXPECT_EQ(ClientStateValues(false)[L"InstallerExtraCode1"], Dword(0x30000));
}

TEST_F(DifferentialImageTest, ASelfPatchThatCannotBeDoneStartsNoSetup) {
  struct Case {
    const char* name;
    std::wstring arguments;
    DWORD previous_exit_code;
    bool remove_previous_setup;
    DWORD exit_code;
    DWORD extra_code;
    bool previous_started;
  } const cases[] = {
      {"previous setup exits with 3", L"", 3, false, 3, 0, true},
      {"previous setup missing", L"", 0, true, 119, INVALID_FILE_ATTRIBUTES,
       false},
      {"own arguments too long", std::wstring(kCommandLineChars, L'a'), 0,
       false, 105, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.remove_previous_setup) ::DeleteFileW(previous_setup_.c_str());
    ScopedFakeSetupOrders orders(records_.path().value(), 0,
                                 c.previous_exit_code, false);
    EXPECT_EQ(RunCopy(c.arguments, kDifferentialImage), c.exit_code);
    EXPECT_EQ(Record(kFakePreviousSetupRecord).started, c.previous_started);
    EXPECT_FALSE(Record(kFakeSetupRecord).started);
    // The patch, a new `setup` and the directory are gone.
    EXPECT_EQ(scratch_.Names(), (std::vector<std::wstring>{L"launchling.exe"}));
    const Values values = ClientStateValues(false);
    EXPECT_EQ(values.at(L"InstallerError"), Dword(c.exit_code));
    EXPECT_EQ(values.at(L"InstallerExtraCode1"), Dword(c.extra_code));
    ::DeleteFileW(
        (records_.path().value() + L"\\" + kFakePreviousSetupRecord).c_str());
    WriteClientStateDword(false, L"InstallerResult", 0);
  }
}

}  // namespace
}  // namespace launchling
