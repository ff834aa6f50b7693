#include "installer/launchling/setup_launch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/launchling/testing/fake_setup_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "installer/launchling/testing/updater_keys_fixture_win.h"
#include "kit/testing/named_test_lock_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"

namespace launchling {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;
using test_support::FakeSetupProgramPath;
using test_support::FakeSetupRecord;
using test_support::kFakePreviousSetupRecord;
using test_support::kFakeSetupRecord;
using test_support::ReadFakeSetupRecord;
using test_support::ScopedFakeSetupOrders;

constexpr wchar_t kPromoKeyPath[] = L"Software\\OrvaneSoftware\\Promo";
// The version the test program's own RCDATA 1 carries.
constexpr wchar_t kPreviousVersion[] = L"155.0.7.1";

std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

ExitResult Start(const std::wstring& program,
                 const std::wstring& command_line) {
  std::vector<wchar_t> buffer(command_line.begin(), command_line.end());
  buffer.resize(kCommandLineChars, L'\0');
  return RunProcessAndWait(program.c_str(), buffer.data(), 122, 123, 124);
}

TEST(RunProcessAndWaitTest, TheExitCodeOrWhyTheProgramDidNotStart) {
  kit::test_support::ScratchDir scratch;
  const std::wstring exit_code_program =
      kit::test_support::ExitCodeProgramPath().value();
  const std::wstring not_a_program = scratch.Append(L"text.exe").value();
  ::CloseHandle(::CreateFileW(not_a_program.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr));
  struct Case {
    const char* name;
    std::wstring program;
    std::wstring arguments;
    ExitResult result;
  } const cases[] = {
      {"exits with 7", exit_code_program, L" 7", {7, 0}},
      {"exits with 0", exit_code_program, L" 0", {0, 0}},
      {"missing file",
       scratch.Append(L"missing.exe").value(),
       L"",
       {122, INVALID_FILE_ATTRIBUTES}},
      {"missing folder",
       scratch.Append(L"missing\\setup.exe").value(),
       L"",
       {123, INVALID_FILE_ATTRIBUTES}},
      {"not a program", not_a_program, L"", {124, ERROR_BAD_EXE_FORMAT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Start(c.program, L"\"" + c.program + L"\"" + c.arguments),
              c.result);
  }
}

TEST(RunProcessAndWaitTest, TheProgramInheritsNoHandle) {
  kit::test_support::ScratchDir scratch;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const HANDLE event = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  const std::wstring program =
      kit::test_support::LaunchReportProgramPath().value();
  const std::wstring record = scratch.Append(L"report.txt").value();
  EXPECT_EQ(
      Start(program, L"\"" + program + L"\" --record-file=\"" + record +
                         L"\" --event-handle=" +
                         std::to_wstring(reinterpret_cast<uintptr_t>(event))),
      (ExitResult{0, 0}));
  EXPECT_NE(test_support::ReadFileBytes(record).find("event=0"),
            std::string::npos);
  EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ::CloseHandle(event);
}

// The flags and handle inheritance of each start; the start itself is the
// system's.
std::vector<DWORD> g_start_flags;
std::vector<BOOL> g_start_inherits;
BOOL WINAPI RecordStart(const wchar_t* program, wchar_t* command_line,
                        SECURITY_ATTRIBUTES* process_attributes,
                        SECURITY_ATTRIBUTES* thread_attributes,
                        BOOL inherit_handles, DWORD flags, void* environment,
                        const wchar_t* directory, STARTUPINFOW* startup,
                        PROCESS_INFORMATION* process) {
  g_start_flags.push_back(flags);
  g_start_inherits.push_back(inherit_handles);
  return ::CreateProcessW(program, command_line, process_attributes,
                          thread_attributes, inherit_handles, flags,
                          environment, directory, startup, process);
}

TEST(RunProcessAndWaitTest, TheProgramStartsWithoutAWindow) {
  const ScopedCreateProcessOverride record(&RecordStart);
  g_start_flags.clear();
  g_start_inherits.clear();
  const std::wstring program = kit::test_support::ExitCodeProgramPath().value();
  EXPECT_EQ(Start(program, L"\"" + program + L"\" 0"), (ExitResult{0, 0}));
  EXPECT_EQ(g_start_flags, std::vector<DWORD>{CREATE_NO_WINDOW});
  EXPECT_EQ(g_start_inherits, std::vector<BOOL>{FALSE});
}

// Tests that start the stand-in `setup`: the updater keys and the promotion's
// key are theirs for the test.
class SetupLaunchTest : public test_support::UpdaterKeysTest {
 protected:
  SetupLaunchTest() {
    DeleteTree(HKEY_CURRENT_USER, kPromoKeyPath);
    temp_dir_ = scratch_.PathWithSeparator() + L"CR_0A1B2.tmp\\";
    records_ = scratch_.Append(L"records").value();
    std::filesystem::create_directories(temp_dir_);
    std::filesystem::create_directories(records_);
  }
  ~SetupLaunchTest() override { DeleteTree(HKEY_CURRENT_USER, kPromoKeyPath); }

  // The configuration of a run started with `arguments` after the test
  // program's quoted path; its RCDATA 1 gives it a previous version.
  void Configure(const std::wstring& arguments) {
    raw_command_line_ = L"\"" + OwnPath() + L"\"" + arguments;
    ASSERT_TRUE(configuration_.Initialize(::GetModuleHandleW(nullptr),
                                          raw_command_line_.c_str()));
    ASSERT_STREQ(configuration_.previous_version, kPreviousVersion);
  }

  // The stand-in copied to `path`.
  void PlaceFakeSetup(const std::wstring& path) {
    std::filesystem::create_directories(
        std::filesystem::path(path).parent_path());
    ASSERT_TRUE(
        ::CopyFileW(FakeSetupProgramPath().c_str(), path.c_str(), FALSE));
  }

  FakeSetupRecord Record(const wchar_t* name) {
    return ReadFakeSetupRecord(records_, name);
  }

  kit::test_support::NamedTestLock promo_lock_{
      L"Local\\KestravTestPromoKeyLock"};
  kit::test_support::ScratchDir scratch_;
  std::wstring temp_dir_;
  std::wstring records_;
  std::wstring raw_command_line_;
  BootstrapConfiguration configuration_;
};

TEST_F(SetupLaunchTest, SetupIsToldWhereThePayloadIsAndGetsOurArguments) {
  const std::wstring setup = temp_dir_ + L"setup.exe";
  PlaceFakeSetup(setup);
  Configure(L" --system-level --tresk-beta");
  ScopedFakeSetupOrders orders(records_, 7, 0, false);
  EXPECT_EQ(RunSetup(configuration_, ::GetModuleHandleW(nullptr),
                     L"TRESK.PACKED.7Z", L"B7", setup.c_str()),
            (ExitResult{7, 0}));
  EXPECT_EQ(Record(kFakeSetupRecord).command_line,
            L"\"" + setup + L"\" --launch-ling-path=\"" + OwnPath() +
                L"\" --archive-resource-name=\"TRESK.PACKED.7Z\""
                L" --archive-resource-type=\"B7\" --system-level --tresk-beta"
                L" --previous-version=\"155.0.7.1\"");
}

TEST_F(SetupLaunchTest, TheStubNameGivesTheReferralCode) {
  struct Case {
    const wchar_t* stub_path;
    std::wstring switch_text;
  } const cases[] = {
      {L"C:\\Users\\u\\Downloads\\Installer-abc123 (2).exe",
       L" --orvane-referral-code=\"ABC123\""},
      {L"C:\\Users\\u\\Downloads\\Installer-spring-deal.exe",
       L" --orvane-referral-code=\"spring-deal\""},
      {L"C:\\Users\\u\\Downloads\\Installer-deal.exe", L""},
      {L"", L""},
  };
  const std::wstring setup = temp_dir_ + L"setup.exe";
  PlaceFakeSetup(setup);
  Configure(L"");
  ScopedFakeSetupOrders orders(records_, 0, 0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stub_path);
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, kPromoKeyPath,
                            L"StubInstallerPath", c.stub_path));
    EXPECT_EQ(RunSetup(configuration_, ::GetModuleHandleW(nullptr),
                       L"TRESK.PACKED.7Z", L"B7", setup.c_str()),
              (ExitResult{0, 0}));
    const std::wstring command_line = Record(kFakeSetupRecord).command_line;
    const std::wstring tail =
        L" --previous-version=\"155.0.7.1\"" + c.switch_text;
    ASSERT_GE(command_line.size(), tail.size());
    EXPECT_EQ(command_line.substr(command_line.size() - tail.size()), tail);
  }
}

TEST_F(SetupLaunchTest, SetupThatCannotStartOrWouldMissArguments) {
  struct Case {
    const char* name;
    std::wstring setup;
    std::wstring arguments;
    ExitResult result;
  } const cases[] = {
      {"missing setup",
       temp_dir_ + L"setup.exe",
       L"",
       {122, INVALID_FILE_ATTRIBUTES}},
      {"missing folder",
       temp_dir_ + L"gone\\setup.exe",
       L"",
       {123, INVALID_FILE_ATTRIBUTES}},
      {"own arguments too long",
       FakeSetupProgramPath(),
       L" --system-level " + std::wstring(kCommandLineChars, L'a'),
       {105, 0}},
      {"setup path too long",
       L"C:\\" + std::wstring(kPathChars, L'a') + L"\\setup.exe",
       L"",
       {105, 0}},
  };
  ScopedFakeSetupOrders orders(records_, 0, 0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.arguments);
    EXPECT_EQ(RunSetup(configuration_, ::GetModuleHandleW(nullptr),
                       L"TRESK.PACKED.7Z", L"B7", c.setup.c_str()),
              c.result);
    EXPECT_FALSE(Record(kFakeSetupRecord).started);
  }
}

TEST_F(SetupLaunchTest, ThePreviousSetupPathComesFromTheUninstallString) {
  const std::wstring installed =
      L"C:\\Program Files\\Kestrav\\Application\\155.0.7.1\\Installer\\"
      L"setup.exe";
  struct Case {
    const char* name;
    bool system_level;
    const wchar_t* previous_version;
    std::wstring value;  // "(none)": not written; "(dword)": a DWORD
    ExitResult result;
    std::wstring path;
  } const cases[] = {
      {"quoted",
       false,
       kPreviousVersion,
       L"\"" + installed + L"\"",
       {},
       installed},
      {"unquoted", true, kPreviousVersion, installed, {}, installed},
      {"version in another case of letters",
       false,
       L"155.0.7.1",
       L"C:\\P\\155.0.7.1\\SETUP.EXE",
       {},
       L"C:\\P\\155.0.7.1\\SETUP.EXE"},
      {"one quote only",
       false,
       kPreviousVersion,
       L"\"" + installed,
       {},
       L"\"" + installed},
      {"a lone quote with no version asked", false, nullptr, L"\"", {}, L"\""},
      {"another version",
       false,
       kPreviousVersion,
       L"\"C:\\P\\154.0.1.1\\setup.exe\"",
       {111, 0},
       L""},
      {"no value",
       false,
       kPreviousVersion,
       L"(none)",
       {110, ERROR_FILE_NOT_FOUND},
       L""},
      {"not a text",
       false,
       kPreviousVersion,
       L"(dword)",
       {110, ERROR_NOT_SUPPORTED},
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateClientState(c.system_level);
    if (c.value == L"(dword)") {
      WriteClientStateDword(c.system_level, L"UninstallString", 1);
    } else if (c.value != L"(none)") {
      WriteClientStateString(c.system_level, L"UninstallString", c.value);
    }
    wchar_t path[kPathChars] = L"#";
    EXPECT_EQ(GetPreviousSetupPath(c.system_level, kStableAppGuid,
                                   c.previous_version, path),
              c.result);
    EXPECT_EQ(std::wstring(path), c.path);
    DeleteTree(Root(c.system_level), ClientStatePath(kStableAppGuid));
  }
  wchar_t path[kPathChars];
  EXPECT_EQ(GetPreviousSetupPath(false, kStableAppGuid, kPreviousVersion, path),
            (ExitResult{110, ERROR_FILE_NOT_FOUND}));
}

class SelfPatchTest : public SetupLaunchTest {
 protected:
  SelfPatchTest() {
    previous_setup_ = scratch_.PathWithSeparator() +
                      L"Program Files\\155.0.7.1\\Installer\\setup.exe";
    patch_ = temp_dir_ + L"SETUP.PATCH";
    new_setup_ = temp_dir_ + L"setup.exe";
    std::filesystem::copy_file(test_support::PayloadFixturePath(L"patch.bin"),
                               patch_);
    for (bool system_level : {false, true}) {
      CreateClientState(system_level);
      WriteClientStateString(system_level, L"UninstallString",
                             L"\"" + previous_setup_ + L"\"");
    }
  }

  ExitResult Patch() {
    return PatchSetupWithPreviousVersion(configuration_, patch_.c_str(),
                                         new_setup_.c_str(), &max_attempts_);
  }

  DWORD max_attempts_ = 0;
  std::wstring previous_setup_;
  std::wstring patch_;
  std::wstring new_setup_;
};

TEST_F(SelfPatchTest, ThePreviousSetupBuildsTheNewOneAndThePatchGoes) {
  PlaceFakeSetup(previous_setup_);
  Configure(L" --system-level");
  ScopedFakeSetupOrders orders(records_, 0, 0, false);
  EXPECT_EQ(Patch(), (ExitResult{0, 0}));
  EXPECT_EQ(max_attempts_, 1u);
  EXPECT_EQ(Record(kFakePreviousSetupRecord).command_line,
            L"\"" + previous_setup_ + L"\" --update-setup-exe=\"" + patch_ +
                L"\" --new-setup-exe=\"" + new_setup_ + L"\" --system-level");
  EXPECT_FALSE(std::filesystem::exists(patch_));
  EXPECT_TRUE(std::filesystem::exists(new_setup_));
  EXPECT_FALSE(Record(kFakeSetupRecord).started);
}

TEST_F(SelfPatchTest, APreviousSetupThatFailsOrIsMissing) {
  struct Case {
    const char* name;
    bool place_previous_setup;
    std::wstring registered;  // empty: the one placed
    std::wstring arguments;
    ExitResult result;
    bool started;
    bool patch_deleted;
  } const cases[] = {
      {"exits with 3", true, L"", L"", {3, 0}, true, true},
      {"missing", false, L"", L"", {119, INVALID_FILE_ATTRIBUTES}, false, true},
      {"its folder missing",
       false,
       scratch_.PathWithSeparator() + L"155.0.7.1\\gone\\setup.exe",
       L"",
       {120, INVALID_FILE_ATTRIBUTES},
       false,
       true},
      {"own arguments too long",
       true,
       L"",
       L" " + std::wstring(kCommandLineChars, L'a'),
       {105, 0},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(previous_setup_);
    std::filesystem::remove(records_ + L"\\" + kFakePreviousSetupRecord);
    std::filesystem::copy_file(
        test_support::PayloadFixturePath(L"patch.bin"), patch_,
        std::filesystem::copy_options::overwrite_existing);
    if (c.place_previous_setup) PlaceFakeSetup(previous_setup_);
    WriteClientStateString(
        false, L"UninstallString",
        c.registered.empty() ? L"\"" + previous_setup_ + L"\"" : c.registered);
    Configure(c.arguments);
    ScopedFakeSetupOrders orders(records_, 0, 3, false);
    EXPECT_EQ(Patch(), c.result);
    EXPECT_EQ(Record(kFakePreviousSetupRecord).started, c.started);
    EXPECT_EQ(std::filesystem::exists(patch_), !c.patch_deleted);
  }
}

}  // namespace
}  // namespace launchling
