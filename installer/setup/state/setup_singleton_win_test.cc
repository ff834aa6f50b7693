#include "installer/setup/state/setup_singleton_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/city_hash64_golden.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"
#include "kit/version_number.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

using std::chrono::milliseconds;

// A directory no other test process uses, so that parallel tests never meet
// on the same objects.
kit::PathName TestDirectory(const std::wstring& root, const wchar_t* tag) {
  return kit::PathName(root + L"\\nimbrook\\Kestrav-singleton-" +
                       std::to_wstring(::GetCurrentProcessId()) + L"-" + tag +
                       L"\\Application");
}

kit::PathName UserLevelDirectory(const wchar_t* tag) {
  return TestDirectory(L"C:\\users\\tester\\AppData\\Local", tag);
}

kit::PathName SystemLevelDirectory(const wchar_t* tag) {
  return TestDirectory(L"C:\\Program Files", tag);
}

kit::OwnedHandle OpenExitEvent(const kit::PathName& directory) {
  return kit::OwnedHandle(::OpenEventW(
      SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE,
      (L"Global\\TreskSetupExitEvent_" + SetupSingletonNameSuffix(directory))
          .c_str()));
}

bool IsSignaled(HANDLE handle) {
  return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
}

// The holder program (testing/setup_singleton_holder_win.cc) in a process of
// its own: another setup holding a directory's singleton.
class Holder {
 public:
  // Starts the holder in `mode` and returns once it holds the singleton; an
  // assertion fails when it ended first.
  void Start(const wchar_t* mode, const kit::PathName& directory) {
    const std::wstring ready_name = L"Local\\KestravTestSingletonReady_" +
                                    std::to_wstring(::GetCurrentProcessId()) +
                                    L"_" + std::to_wstring(++starts_);
    kit::OwnedHandle ready(
        ::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
    ASSERT_TRUE(ready) << ::GetLastError();
    kit::CommandLineArgs command(KESTRAV_SINGLETON_HOLDER);
    command.AppendArgument(mode);
    command.AppendArgument(directory.value());
    command.AppendArgument(ready_name);
    command.AppendArgument(std::to_wstring(::GetCurrentProcessId()));
    std::wstring text = command.ToString();
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(::CreateProcessW(command.program().c_str(), text.data(),
                                 nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &info))
        << ::GetLastError();
    ::CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    // Not a timing check: only a bound on a hang.
    const HANDLE handles[] = {ready.get(), process_.get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, handles, FALSE, 60000), WAIT_OBJECT_0)
        << "the holder ended with " << ExitCode();
  }

  bool IsRunning() const {
    return ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
  }

  void Kill() {
    ::TerminateProcess(process_.get(), 9);
    ::WaitForSingleObject(process_.get(), INFINITE);
  }

  // Waits for the end (bounded, against a hang) and gives the exit code.
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process_.get(), 60000) == WAIT_OBJECT_0)
      ::GetExitCodeProcess(process_.get(), &code);
    return code;
  }

  ~Holder() {
    if (process_ && IsRunning()) Kill();
  }

 private:
  static inline int starts_ = 0;
  kit::OwnedHandle process_;
};

TEST(SetupSingletonNameTest, IsTheDecimalHashOfTheDirectorysUtf16Text) {
  for (const auto& golden : test_support::kDirectoryHashGolden) {
    const std::u16string units(golden.directory);
    const kit::PathName directory(std::wstring(units.begin(), units.end()));
    const std::string decimal(golden.decimal);
    EXPECT_EQ(SetupSingletonNameSuffix(directory),
              std::wstring(decimal.begin(), decimal.end()));
  }
}

TEST(SetupSingletonTest, HoldsTheDirectorysNamedMutexAndWatchesItsExitEvent) {
  const kit::PathName directory = UserLevelDirectory(L"named");
  auto singleton = SetupSingleton::AcquireForDirectory(directory);
  ASSERT_TRUE(singleton);
  kit::OwnedHandle mutex(::OpenMutexW(
      SYNCHRONIZE, FALSE,
      (L"Global\\TreskSetupMutex_" + SetupSingletonNameSuffix(directory))
          .c_str()));
  EXPECT_TRUE(mutex);
  kit::OwnedHandle exit_event = OpenExitEvent(directory);
  ASSERT_TRUE(exit_event);
  EXPECT_FALSE(IsSignaled(exit_event.get()));
  EXPECT_FALSE(singleton->WaitForInterrupt(milliseconds(0)));

  ::SetEvent(exit_event.get());
  EXPECT_TRUE(singleton->WaitForInterrupt(milliseconds(0)));
}

TEST(SetupSingletonTest, AHolderThatDoesNotReactKeepsItAndTheRequestStays) {
  const kit::PathName directory = UserLevelDirectory(L"stay");
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"stay", directory));

  EXPECT_FALSE(SetupSingleton::AcquireForDirectory(directory));
  EXPECT_TRUE(holder.IsRunning());
  kit::OwnedHandle exit_event = OpenExitEvent(directory);
  ASSERT_TRUE(exit_event);
  EXPECT_TRUE(IsSignaled(exit_event.get()));
}

// The time each mutex wait asked for; the wait itself only looks.
std::vector<DWORD> g_mutex_waits;
DWORD WINAPI RecordMutexWait(HANDLE handle, DWORD milliseconds) {
  g_mutex_waits.push_back(milliseconds);
  return ::WaitForSingleObject(handle, 0);
}

TEST(SetupSingletonTest, WaitsFiveSecondsAmongContendersAndFiveForTheHolder) {
  const ScopedMutexWaitOverride record(&RecordMutexWait);
  g_mutex_waits.clear();
  EXPECT_TRUE(SetupSingleton::AcquireForDirectory(UserLevelDirectory(L"free")));
  EXPECT_EQ(g_mutex_waits, (std::vector<DWORD>{5000, 5000}));

  const kit::PathName directory = UserLevelDirectory(L"held");
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"stay", directory));
  g_mutex_waits.clear();
  EXPECT_FALSE(SetupSingleton::AcquireForDirectory(directory));
  EXPECT_EQ(g_mutex_waits, (std::vector<DWORD>{5000, 5000}));
}

TEST(SetupSingletonTest, AHolderWaitingForInterruptLetsTheContenderIn) {
  const kit::PathName directory = SystemLevelDirectory(L"yield");
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"yield", directory));

  auto singleton = SetupSingleton::AcquireForDirectory(directory);
  EXPECT_TRUE(singleton);
  EXPECT_EQ(holder.ExitCode(), 0u);
  // The request is withdrawn once the contender holds the singleton.
  kit::OwnedHandle exit_event = OpenExitEvent(directory);
  ASSERT_TRUE(exit_event);
  EXPECT_FALSE(IsSignaled(exit_event.get()));
}

TEST(SetupSingletonTest, AKilledHoldersAbandonedMutexIsTaken) {
  const kit::PathName directory = UserLevelDirectory(L"killed");
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"stay", directory));
  holder.Kill();

  EXPECT_TRUE(SetupSingleton::AcquireForDirectory(directory));
}

TEST(SetupSingletonTest, UserAndSystemLevelDirectoriesDoNotBlockEachOther) {
  const kit::PathName user_directory = UserLevelDirectory(L"levels");
  const kit::PathName system_directory = SystemLevelDirectory(L"levels");
  EXPECT_NE(SetupSingletonNameSuffix(user_directory),
            SetupSingletonNameSuffix(system_directory));
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"stay", user_directory));

  EXPECT_TRUE(SetupSingleton::AcquireForDirectory(system_directory));
  EXPECT_TRUE(holder.IsRunning());
}

TEST(SetupSingletonTest, ReleasingLetsTheNextSetupIn) {
  const kit::PathName directory = SystemLevelDirectory(L"release");
  ASSERT_TRUE(SetupSingleton::AcquireForDirectory(directory));
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(holder.Start(L"yield", directory));
}

// The stable mode's updater keys, which every test program of the run
// shares, at the user level; the install folders in a scratch directory, so
// the target directory is this test's own.
class SetupSingletonStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    overrides_ = test_support::OverrideInstallRoots(scratch_);
    RemoveKeys();
    installation_state_.Initialize();
    installer_state_.Initialize(command_line_, preferences_,
                                installation_state_);
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetClientsKeyPath());
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetClientStateKeyPath());
  }
  // What the setup that held the singleton before leaves behind.
  static void InstallAsMsi() {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(), L"pv",
        L"1.0.0.0"));
    ASSERT_TRUE(install_modes::test_support::WriteDword(
        HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(), L"msi",
        1));
  }
  std::unique_ptr<SetupSingleton> Acquire() {
    return SetupSingleton::Acquire(command_line_, preferences_,
                                   &installation_state_, &installer_state_);
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_;
  const kit::CommandLineArgs command_line_{L"setup.exe"};
  const InitialPreferences preferences_;
  InstallationState installation_state_;
  InstallerState installer_state_;
};

TEST_F(SetupSingletonStateTest, OnceHeldWhatThePreviousHolderDidIsSeen) {
  ASSERT_NO_FATAL_FAILURE(InstallAsMsi());

  auto singleton = Acquire();
  ASSERT_TRUE(singleton);
  EXPECT_TRUE(installation_state_.GetProductState(false));
  EXPECT_TRUE(installer_state_.is_msi());
  EXPECT_EQ(installer_state_.GetCurrentVersion(installation_state_),
            kit::VersionNumber("1.0.0.0"));
}

TEST_F(SetupSingletonStateTest, NotHeldLeavesBothStatesAsTheyWere) {
  Holder holder;
  ASSERT_NO_FATAL_FAILURE(
      holder.Start(L"stay", installer_state_.target_path()));
  ASSERT_NO_FATAL_FAILURE(InstallAsMsi());

  EXPECT_FALSE(Acquire());
  EXPECT_FALSE(installation_state_.GetProductState(false));
  EXPECT_FALSE(installer_state_.is_msi());
}

}  // namespace
}  // namespace installer
