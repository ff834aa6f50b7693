// Runs the built launchling.exe itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "installer/launchling/exit_result.h"
#include "installer/launchling/testing/payload_fixtures.h"
#include "installer/launchling/testing/updater_keys_fixture.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::Sz;
using Values = std::map<std::wstring, std::wstring>;

constexpr wchar_t kImage[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling.exe";
// The same program carrying the shipped payload layout.
constexpr wchar_t kImageWithPayload[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling_with_payload.exe";

class LaunchlingImageTest : public test_support::UpdaterKeysTest {
 protected:
  // Starts a copy of `image` in the scratch directory, as from a downloads
  // folder, and returns its exit code.
  DWORD RunCopy(const std::wstring& arguments, const wchar_t* image = kImage) {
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

  kit::test_support::ScratchDir scratch_;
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

}  // namespace
}  // namespace launchling
