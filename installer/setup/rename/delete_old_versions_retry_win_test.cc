#include "installer/setup/rename/delete_old_versions_retry_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "installer/setup/install_run/process_priority_win.h"
#include "installer/setup/install_run/testing/fake_process_priority_win.h"
#include "installer/setup/state/setup_singleton_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/versions/testing/scoped_file_in_use_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

using std::chrono::milliseconds;
using test_support::WriteTestFile;

constexpr char kSucceeded[] =
    "Successfully deleted all old files from --delete-old-versions process.";
constexpr char kWillRetry[] =
    "Failed to delete all old files from --delete-old-versions process. Will "
    "retry every five minutes.";
constexpr char kGaveUp[] =
    "Exiting --delete-old-versions process after retrying too many times to "
    "delete all old files.";
constexpr char kInterrupted[] =
    "Exiting --delete-old-versions process because another process tries to "
    "acquire the SetupSingleton.";
// Logged once by each attempt on the old version, a stray directory.
constexpr char kAttempt[] = "Attempting to delete stray directory";

// Long enough never to end by itself in a test; a wait that should be cut
// short and is not makes the test slow and then fail.
constexpr milliseconds kLongWait = std::chrono::minutes(2);

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Answers every wait at once with "no request" and records how long each
// would have been.
class RecordedWaits final : public InterruptSource {
 public:
  bool WaitForInterrupt(milliseconds delay) const override {
    waits_.push_back(delay);
    return false;
  }
  const std::vector<milliseconds>& waits() const { return waits_; }

 private:
  mutable std::vector<milliseconds> waits_;
};

// An install directory in a scratch folder whose browser is this build and
// whose old version an update left behind, with the install directory's
// singleton held by the test, as the background run holds it.
class DeleteOldVersionsWithRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const kit::PathName current = target_.Append(KESTRAV_PRODUCT_VERSION);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(current, nullptr));
    WriteTestFile(current.Append(L"payload.dll"), "new payload");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(old_version_, nullptr));
    WriteTestFile(old_version_.Append(L"payload.dll"), "old payload");
    ASSERT_TRUE(::CopyFileW(KESTRAV_NEW_BUILD,
                            target_.Append(L"kestrav.exe").value().c_str(),
                            FALSE));
    singleton_ = SetupSingleton::AcquireForDirectory(target_);
    ASSERT_TRUE(singleton_);
  }
  void TearDown() override {
    if (contender_.is_valid()) ::TerminateProcess(contender_.get(), 0);
  }

  // Another setup that wants the install directory: it asks the holder to
  // stop, and signals `contender_ready_` once it holds the singleton. False
  // when it could not be started.
  bool StartContender() {
    const std::wstring ready_name = L"Local\\KestravRenameTestContender" +
                                    std::to_wstring(::GetCurrentProcessId());
    contender_ready_.reset(
        ::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str()));
    if (!contender_ready_.is_valid()) return false;
    kit::CommandLineArgs command(KESTRAV_SINGLETON_HOLDER);
    for (const std::wstring& argument :
         {std::wstring(L"stay"), target_.value(), ready_name,
          std::to_wstring(::GetCurrentProcessId())}) {
      command.AppendArgument(argument);
    }
    contender_ = kit::LaunchProcess(command);
    return contender_.is_valid();
  }

  // Lets go of the singleton, as the run's caller does after it, and tells
  // whether the contender then got it within its own wait.
  bool ContenderTakesOver() {
    singleton_.reset();
    const HANDLE handles[] = {contender_ready_.get(), contender_.get()};
    // Not a timing check: only a bound on a hang.
    return ::WaitForMultipleObjects(2, handles, FALSE, 60000) == WAIT_OBJECT_0;
  }

  InstallStatus Run(const DeleteOldVersionsDelays& delays) {
    return DeleteOldVersionsWithRetry(target_, *singleton_, delays);
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName target_ = scratch_.Append(L"Kestrav\\Application");
  const kit::PathName old_version_ = target_.Append(L"1.0.0.0");
  std::unique_ptr<SetupSingleton> singleton_;
  kit::OwnedHandle contender_;
  kit::OwnedHandle contender_ready_;
};

TEST_F(DeleteOldVersionsWithRetryTest, AnAttemptThatSucceedsEndsTheRun) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  const int priority = ::GetThreadPriority(::GetCurrentThread());

  EXPECT_EQ(Run({milliseconds(0), kLongWait}), kDeleteOldVersionsDone);

  // The attempt's background mode ends with it.
  EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), priority);

  EXPECT_FALSE(kit::PathExists(old_version_));
  EXPECT_TRUE(kit::PathExists(target_.Append(KESTRAV_PRODUCT_VERSION)));
  EXPECT_EQ(Count(log.text(), kAttempt), 1u);
  EXPECT_NE(log.text().find(kSucceeded), std::string::npos);
}

TEST_F(DeleteOldVersionsWithRetryTest, ThreeFailedAttemptsEndTheRun) {
  const test_support::ScopedFileInUse in_use(
      KESTRAV_FILE_HOLDER, old_version_.Append(L"payload.dll"));
  ASSERT_TRUE(in_use.holding());
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  test_support::FakeProcessPriority priority;
  const ScopedProcessPriorityOverride use_priority(&priority);

  EXPECT_EQ(Run({milliseconds(0), milliseconds(10)}), kDeleteOldVersionsGaveUp);

  // Each attempt in the background mode, left as the attempt ends.
  EXPECT_EQ(priority.background_requests(), 3);
  EXPECT_EQ(priority.background_ends(), 3);

  EXPECT_TRUE(kit::PathExists(old_version_.Append(L"payload.dll")));
  EXPECT_EQ(Count(log.text(), kAttempt), 3u);
  EXPECT_EQ(Count(log.text(), kWillRetry), 1u);
  EXPECT_NE(log.text().find(kGaveUp), std::string::npos);
  EXPECT_EQ(log.text().find(kSucceeded), std::string::npos);
}

TEST_F(DeleteOldVersionsWithRetryTest, WaitsFifteenSecondsThenFiveMinutes) {
  const struct {
    bool in_use;
    std::vector<milliseconds> waits;
  } kCases[] = {
      {true,
       {std::chrono::seconds(15), std::chrono::minutes(5),
        std::chrono::minutes(5)}},
      {false, {std::chrono::seconds(15)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in_use);
    std::optional<test_support::ScopedFileInUse> in_use;
    if (c.in_use) {
      in_use.emplace(KESTRAV_FILE_HOLDER, old_version_.Append(L"payload.dll"));
      ASSERT_TRUE(in_use->holding());
    }
    const RecordedWaits waits;
    DeleteOldVersionsWithRetry(target_, waits);
    EXPECT_EQ(waits.waits(), c.waits);
  }
}

TEST_F(DeleteOldVersionsWithRetryTest, ARefusedBackgroundModeStillDeletes) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  test_support::FakeProcessPriority priority;
  priority.set_refuse_background(true);
  const ScopedProcessPriorityOverride use_priority(&priority);

  EXPECT_EQ(Run({milliseconds(0), kLongWait}), kDeleteOldVersionsDone);

  EXPECT_FALSE(kit::PathExists(old_version_));
  EXPECT_EQ(priority.background_ends(), 0);
  EXPECT_NE(log.text().find("Failed to enter background processing mode"),
            std::string::npos);
}

TEST_F(DeleteOldVersionsWithRetryTest, ANewSetupInterruptsTheFirstWait) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  ASSERT_TRUE(StartContender());

  EXPECT_EQ(Run({kLongWait, kLongWait}), kDeleteOldVersionsInterrupted);

  EXPECT_TRUE(ContenderTakesOver());
  EXPECT_TRUE(kit::PathExists(old_version_));
  EXPECT_EQ(Count(log.text(), kAttempt), 0u);
  EXPECT_NE(log.text().find(kInterrupted), std::string::npos);
}

TEST_F(DeleteOldVersionsWithRetryTest, ANewSetupInterruptsTheWaitToRetry) {
  const test_support::ScopedFileInUse in_use(
      KESTRAV_FILE_HOLDER, old_version_.Append(L"payload.dll"));
  ASSERT_TRUE(in_use.holding());
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  // The new setup comes once the first attempt has failed.
  bool started = false;
  std::thread contender([&] {
    for (int i = 0;
         i < 6000 && log.text().find(kWillRetry) == std::string::npos; ++i) {
      ::Sleep(10);
    }
    started = StartContender();
  });

  const InstallStatus status = Run({milliseconds(0), kLongWait});
  contender.join();

  ASSERT_TRUE(started);
  EXPECT_EQ(status, kDeleteOldVersionsInterrupted);
  EXPECT_TRUE(ContenderTakesOver());
  EXPECT_EQ(Count(log.text(), kAttempt), 1u);
  EXPECT_NE(log.text().find(kInterrupted), std::string::npos);
}

// No folder to install in could be found: nothing is looked for in the
// current directory.
TEST_F(DeleteOldVersionsWithRetryTest, NoInstallDirectoryIsGivenUpAtOnce) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

  EXPECT_EQ(DeleteOldVersionsWithRetry(kit::PathName(), *singleton_,
                                       {kLongWait, kLongWait}),
            kDeleteOldVersionsGaveUp);

  EXPECT_EQ(Count(log.text(), kAttempt), 0u);
  EXPECT_NE(
      log.text().find("No install directory to delete old versions from."),
      std::string::npos);
}

}  // namespace
}  // namespace installer
