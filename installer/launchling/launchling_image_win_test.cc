// Runs the built launchling.exe itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "installer/launchling/testing/scratch_dir.h"
#include "installer/launchling/testing/updater_keys_fixture.h"

namespace launchling {
namespace {

using test_support::Sz;
using Values = std::map<std::wstring, std::wstring>;

constexpr wchar_t kImage[] =
    KESTRAV_BINARY_DIR L"/installer/launchling/launchling.exe";

class LaunchlingImageTest : public test_support::UpdaterKeysTest {
 protected:
  // Starts a copy of the image in the scratch directory, as from a downloads
  // folder, and returns its exit code.
  DWORD RunCopy(const std::wstring& arguments) {
    const std::wstring program = scratch_.path() + L"launchling.exe";
    EXPECT_TRUE(::CopyFileW(kImage, program.c_str(), FALSE));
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

  test_support::ScratchDir scratch_;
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

}  // namespace
}  // namespace launchling
