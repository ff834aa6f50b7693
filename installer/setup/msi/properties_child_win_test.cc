#include "installer/setup/msi/properties_child_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "installer/setup/msi/msi_mutex_calls_win.h"
#include "installer/setup/msi/testing/msi_execute_mutex_lock_win.h"
#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/setup/msi/testing/recording_msi_mutex_calls_win.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using test_support::ScopedMsiPackageKeys;

constexpr wchar_t kChildNewVersion[] = L"2.3.4.5";
// Waits this long only so that a broken child fails the test instead of
// hanging it; the outcome never depends on it.
constexpr DWORD kHangGuardMilliseconds = 60000;

kit::OwnedHandle MakeEvent() {
  return kit::OwnedHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// A second handle of `event` for the child to own and close.
kit::OwnedHandle Duplicate(HANDLE event, DWORD access = 0) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), event, ::GetCurrentProcess(), &copy,
                    access, FALSE, access ? 0 : DUPLICATE_SAME_ACCESS);
  return kit::OwnedHandle(copy);
}

bool IsSignalled(HANDLE event) {
  return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

bool IsHandleOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags);
}

class PropertiesChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto key : ScopedMsiPackageKeys::kAllKeys) keys_.Create(key);
  }

  bool Updated() const {
    return keys_.ReadString(ScopedMsiPackageKeys::kInstallProperties,
                            L"DisplayVersion") == kChildNewVersion;
  }

  ScopedMsiPackageKeys keys_;
};

// Windows Installer's mutex held by this test process as by a running
// transaction: the install is let go at once, the update waits for the
// release.
TEST_F(PropertiesChildTest, HeldMutexReleasesTheParentFirstAndUpdatesAfter) {
  test_support::MsiExecuteMutexLock lock;
  const kit::OwnedHandle mutex(::CreateMutexW(nullptr, TRUE, kMsiExecuteMutex));
  ASSERT_TRUE(mutex.is_valid());
  const kit::OwnedHandle event = MakeEvent();

  LONG result = -1;
  std::thread child([&, child_event = Duplicate(event.get())]() mutable {
    result = OverwriteInstallerPropertiesChild(
        std::move(child_event), keys_.product_code(), kChildNewVersion, 77);
  });
  ASSERT_EQ(::WaitForSingleObject(event.get(), kHangGuardMilliseconds),
            WAIT_OBJECT_0);
  EXPECT_FALSE(Updated());

  ASSERT_TRUE(::ReleaseMutex(mutex.get()));
  child.join();
  EXPECT_EQ(result, ERROR_SUCCESS);
  EXPECT_TRUE(Updated());
  EXPECT_EQ(::GetPriorityClass(::GetCurrentProcess()),
            static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

TEST_F(PropertiesChildTest, NoTransactionUpdatesAtOnceAndStillSignals) {
  test_support::MsiExecuteMutexLock lock;
  const kit::OwnedHandle event = MakeEvent();
  EXPECT_EQ(
      OverwriteInstallerPropertiesChild(
          Duplicate(event.get()), keys_.product_code(), kChildNewVersion, 77),
      ERROR_SUCCESS);
  EXPECT_TRUE(IsSignalled(event.get()));
  EXPECT_TRUE(Updated());
}

struct WaitCase {
  const char* name;
  bool mutex_exists;
  DWORD wait_result;
  std::vector<std::string> journal;
};

const WaitCase kWaitCases[] = {
    {"NoMutex", false, WAIT_OBJECT_0, {"open Global\\_MSIExecute"}},
    {"Acquired",
     true,
     WAIT_OBJECT_0,
     {"open Global\\_MSIExecute", "priority 256", "wait", "priority 32",
      "release"}},
    {"Abandoned",
     true,
     WAIT_ABANDONED,
     {"open Global\\_MSIExecute", "priority 256", "wait", "priority 32",
      "release"}},
    {"WaitFailed",
     true,
     WAIT_FAILED,
     {"open Global\\_MSIExecute", "priority 256", "wait", "sleep 10000",
      "priority 32"}},
};

class PropertiesChildWaitTest : public PropertiesChildTest,
                                public ::testing::WithParamInterface<WaitCase> {
};

TEST_P(PropertiesChildWaitTest, SignalsBeforeBlockingAndUpdatesAfter) {
  const WaitCase& test_case = GetParam();
  test_support::RecordingMsiMutexCalls calls;
  calls.set_mutex_exists(test_case.mutex_exists);
  calls.set_wait_result(test_case.wait_result);
  const kit::OwnedHandle event = MakeEvent();
  std::optional<bool> signalled_at_wait;
  std::optional<bool> updated_at_wait;
  calls.set_on_wait([&] {
    signalled_at_wait = IsSignalled(event.get());
    updated_at_wait = Updated();
  });
  const ScopedMsiMutexCallsOverride override_calls(&calls);

  EXPECT_EQ(
      OverwriteInstallerPropertiesChild(
          Duplicate(event.get()), keys_.product_code(), kChildNewVersion, 77),
      ERROR_SUCCESS);
  EXPECT_EQ(calls.journal(), test_case.journal);
  EXPECT_TRUE(IsSignalled(event.get()));
  EXPECT_TRUE(Updated());
  if (test_case.mutex_exists) {
    EXPECT_EQ(signalled_at_wait, true);
    EXPECT_EQ(updated_at_wait, false);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, PropertiesChildWaitTest,
                         ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) {
                           return info.param.name;
                         });

TEST(SignalAndCloseEventTest, SignalsClosesAndForgets) {
  const kit::OwnedHandle event = MakeEvent();
  kit::OwnedHandle owned = Duplicate(event.get());
  const HANDLE copy = owned.get();
  SignalAndCloseEvent(&owned);
  EXPECT_TRUE(IsSignalled(event.get()));
  EXPECT_FALSE(owned.is_valid());
  EXPECT_FALSE(IsHandleOpen(copy));
}

// A handle that may not set the event: the failure is reported, the handle
// still closed and the event left as it was.
TEST(SignalAndCloseEventTest, AnEventThatCannotBeSetIsStillClosed) {
  const kit::OwnedHandle event = MakeEvent();
  kit::OwnedHandle owned = Duplicate(event.get(), SYNCHRONIZE);
  ASSERT_TRUE(owned.is_valid());
  const HANDLE copy = owned.get();
  kit::test_support::ScopedLogCapture log;
  SignalAndCloseEvent(&owned);
  EXPECT_FALSE(IsSignalled(event.get()));
  EXPECT_FALSE(owned.is_valid());
  EXPECT_FALSE(IsHandleOpen(copy));
  EXPECT_NE(log.text().find("Failed to signal"), std::string::npos);
}

TEST(SignalAndCloseEventTest, NoEventIsNothingToDo) {
  kit::OwnedHandle none;
  kit::test_support::ScopedLogCapture log;
  SignalAndCloseEvent(&none);
  EXPECT_FALSE(none.is_valid());
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace installer
