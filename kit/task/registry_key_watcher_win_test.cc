#include "kit/task/registry_key_watcher_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/wait_callbacks_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace kit {
namespace {

// Each test works below its own key, removed before and after.
class RegistryKeyWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        watched_.Create(HKEY_CURRENT_USER, path_, KEY_NOTIFY | KEY_QUERY_VALUE),
        ERROR_SUCCESS);
    ASSERT_EQ(writer_.Open(HKEY_CURRENT_USER, path_, KEY_SET_VALUE),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    watched_.Close();
    writer_.Close();
  }
  // Runs until the watch has called back.
  void WaitForCall() {
    RunLoop loop;
    quit_ = loop.QuitClosure();
    loop.Run("test");
  }
  OnceClosure CountCall() {
    return [this] {
      ++calls_;
      if (quit_) std::move(quit_).Run();
    };
  }

  MainThreadExecutor executor_{MessagePumpType::kWindowsMessages};
  const test_support::ScopedTestRegistryKey test_key_{L"KitRegistryKeyWatcher"};
  const std::wstring path_ = test_key_.path();
  RegistryKey watched_;
  RegistryKey writer_;
  RegistryKeyWatcher watcher_;
  int calls_ = 0;
  OnceClosure quit_;
};

TEST_F(RegistryKeyWatcherTest, AValueWrittenElsewhereFiresOncePerArming) {
  ASSERT_EQ(watcher_.Watch(watched_, CountCall()), ERROR_SUCCESS);
  EXPECT_TRUE(watcher_.IsWatching());
  ASSERT_EQ(writer_.WriteDwordValue(L"first", 1), ERROR_SUCCESS);
  WaitForCall();
  EXPECT_EQ(calls_, 1);
  EXPECT_FALSE(watcher_.IsWatching());

  // Not armed: this change is not reported, now or later.
  ASSERT_EQ(writer_.WriteDwordValue(L"unwatched", 2), ERROR_SUCCESS);
  ASSERT_EQ(watcher_.Watch(watched_, CountCall()), ERROR_SUCCESS);
  RegistryKey subkey;
  ASSERT_EQ(subkey.Create(HKEY_CURRENT_USER, path_ + L"\\Below", KEY_SET_VALUE),
            ERROR_SUCCESS);
  ASSERT_EQ(subkey.WriteDwordValue(L"below", 3), ERROR_SUCCESS);
  WaitForCall();
  ASSERT_EQ(writer_.WriteDwordValue(L"after", 4), ERROR_SUCCESS);
  test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(calls_, 2);
}

TEST_F(RegistryKeyWatcherTest, AKeyOpenedWithoutNotifyRightCannotBeWatched) {
  RegistryKey reader(HKEY_CURRENT_USER, path_, KEY_QUERY_VALUE);
  EXPECT_EQ(watcher_.Watch(reader, CountCall()), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(watcher_.IsWatching());
}

}  // namespace
}  // namespace kit
