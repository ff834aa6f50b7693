#include "installer/setup/app_runtime/trigger_installation_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "installer/setup/app_runtime/testing/fake_app_runtime_installer_win.h"
#include "installer/setup/app_runtime/win_app_runtime_install_handler_win.h"
#include "kit/histograms.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

using test_support::FakeAppRuntimeInstaller;
using Samples = std::map<int32_t, int64_t>;

constexpr char kPrefix[] = "Setup.Install.WinAppRuntime.";
constexpr char kActivateManager[] =
    "Setup.Install.WinAppRuntime.ActivateManager.Result";
constexpr char kActivateOptions[] =
    "Setup.Install.WinAppRuntime.ActivateOptions.Result";
constexpr char kStartInstall[] =
    "Setup.Install.WinAppRuntime.StartInstall.Result";
constexpr char kWait[] =
    "Setup.Install.WinAppRuntime.WaitForStartInstall.Result";
constexpr char kTiming[] =
    "Setup.Install.WinAppRuntime.WaitForStartInstall.TimingMs";
constexpr char kDependencyError[] =
    "WebNN.ORT.TryCreatePackageDependency.ErrorResult";

constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x80070102);
constexpr wchar_t kVersionDir[] = L"C:\\Tresk\\Application\\2.3.4.5";
constexpr std::chrono::milliseconds kShortWait(1);
constexpr std::chrono::hours kLongWait(1);

// The samples recorded since the test began, per histogram.
class RecordedSamples {
 public:
  RecordedSamples() : before_(Read()) {}

  std::map<std::string, Samples> Since() const {
    std::map<std::string, Samples> since = Read();
    for (auto& [name, samples] : since) {
      for (auto& [value, count] : samples) {
        auto it = before_.find(name);
        if (it != before_.end() && it->second.count(value))
          count -= it->second.at(value);
      }
      std::erase_if(samples,
                    [](const auto& entry) { return entry.second == 0; });
    }
    std::erase_if(since,
                  [](const auto& entry) { return entry.second.empty(); });
    return since;
  }

  // The same without the timing histogram, whose one sample varies.
  std::map<std::string, Samples> SinceWithoutTiming() const {
    std::map<std::string, Samples> since = Since();
    since.erase(kTiming);
    return since;
  }

  int64_t TimingSamples() const {
    const std::map<std::string, Samples> since = Since();
    int64_t total = 0;
    if (since.count(kTiming)) {
      for (const auto& [value, count] : since.at(kTiming)) total += count;
    }
    return total;
  }

 private:
  static std::map<std::string, Samples> Read() {
    std::map<std::string, Samples> samples;
    for (const kit::HistogramSnapshot& histogram :
         kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
      if (histogram.name.starts_with(kPrefix) ||
          histogram.name == kDependencyError) {
        samples[histogram.name] = histogram.counts;
      }
    }
    return samples;
  }

  const std::map<std::string, Samples> before_;
};

class TriggerInstallationTest : public testing::Test {
 protected:
  TriggerInstallationTest() {
    fake_.answers().product_ids = {L"9NBLGGH4NNS1", L"9NRZT3Q9R3DL"};
    fake_.answers().answer_at_once = AsyncStatus::Completed;
  }

  void Trigger(bool system_level, std::chrono::milliseconds wait = kLongWait) {
    TriggerInstallation(fake_, system_level, kit::PathName(kVersionDir), wait);
  }

  kit::ScopedWindowsVersionOverride version_{{10, 0, 26100}};
  FakeAppRuntimeInstaller fake_;
  RecordedSamples samples_;
};

TEST_F(TriggerInstallationTest,
       AStartedInstallTiesTheRuntimeToTheVersionAtEachLevel) {
  struct {
    bool system_level;
    std::vector<std::string> journal;
  } const kLevels[] = {
      {false,
       {"ActivateManager", "ActivateOptions",
        "StartProductInstall 9NRZT3Q9R3DL", "PutCompleted",
        "GetResultProductIds",
        "TryCreatePackageDependency "
        "Microsoft.WindowsAppRuntime.2_8wekyb3d8bbwe 0x0002000000010000 "
        "architectures=0 lifetime=1 C:\\Tresk\\Application\\2.3.4.5 "
        "options=1"}},
      {true,
       {"ActivateManager", "ActivateOptions", "SetInstallForAllUsers",
        "StartProductInstall 9NRZT3Q9R3DL", "PutCompleted",
        "GetResultProductIds",
        "TryCreatePackageDependency "
        "Microsoft.WindowsAppRuntime.2_8wekyb3d8bbwe 0x0002000000010000 "
        "architectures=0 lifetime=1 C:\\Tresk\\Application\\2.3.4.5 "
        "options=3"}},
  };
  for (const auto& level : kLevels) {
    SCOPED_TRACE(level.system_level);
    FakeAppRuntimeInstaller fake;
    fake.answers() = fake_.answers();
    const RecordedSamples samples;
    TriggerInstallation(fake, level.system_level, kit::PathName(kVersionDir),
                        kLongWait);
    EXPECT_EQ(fake.journal(), level.journal);
    EXPECT_EQ(samples.SinceWithoutTiming(),
              (std::map<std::string, Samples>{{kActivateManager, {{0, 1}}},
                                              {kActivateOptions, {{0, 1}}},
                                              {kStartInstall, {{0, 1}}},
                                              {kWait, {{0, 1}}}}));
    EXPECT_EQ(samples.TimingSamples(), 1);
    EXPECT_FALSE(fake.holds_handler());
    EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), 0);
  }
}

TEST_F(TriggerInstallationTest,
       BeforeWindows11Version24H2NothingIsAskedOrCounted) {
  kit::ScopedWindowsVersionOverride older({10, 0, 22631});
  Trigger(/*system_level=*/true);
  EXPECT_TRUE(fake_.journal().empty());
  EXPECT_TRUE(samples_.Since().empty());
}

TEST_F(TriggerInstallationTest, AFailedStepIsCountedAndEndsTheRequest) {
  constexpr HRESULT kFailure = static_cast<HRESULT>(0x80040154);
  struct {
    const char* name;
    HRESULT FakeAppRuntimeInstaller::Answers::*answer;
    std::vector<std::string> journal;
    std::map<std::string, Samples> samples;
    const char* log;
  } const kSteps[] = {
      {"manager",
       &FakeAppRuntimeInstaller::Answers::activate_manager,
       {"ActivateManager"},
       {{kActivateManager, {{kFailure, 1}}}},
       "Failed to activate IAppInstallManager instance. Error: "},
      {"options",
       &FakeAppRuntimeInstaller::Answers::activate_options,
       {"ActivateManager", "ActivateOptions"},
       {{kActivateManager, {{0, 1}}}, {kActivateOptions, {{kFailure, 1}}}},
       "Failed to activate IAppInstallOptions instance. Error: "},
      {"start",
       &FakeAppRuntimeInstaller::Answers::start_product_install,
       {"ActivateManager", "ActivateOptions",
        "StartProductInstall 9NRZT3Q9R3DL"},
       {{kActivateManager, {{0, 1}}},
        {kActivateOptions, {{0, 1}}},
        {kStartInstall, {{kFailure, 1}}}},
       "Failed to start Windows App Runtime installation. Error: "},
      {"handler",
       &FakeAppRuntimeInstaller::Answers::put_completed,
       {"ActivateManager", "ActivateOptions",
        "StartProductInstall 9NRZT3Q9R3DL", "PutCompleted"},
       {{kActivateManager, {{0, 1}}},
        {kActivateOptions, {{0, 1}}},
        {kStartInstall, {{0, 1}}},
        {kWait, {{kFailure, 1}}}},
       "Failed to post the completed handler. Error: "},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    FakeAppRuntimeInstaller fake;
    fake.answers().*step.answer = kFailure;
    const RecordedSamples samples;
    kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
    TriggerInstallation(fake, /*system_level=*/false,
                        kit::PathName(kVersionDir), kLongWait);
    EXPECT_EQ(fake.journal(), step.journal);
    EXPECT_EQ(samples.Since(), step.samples);
    EXPECT_NE(log.text().find(step.log), std::string::npos) << log.text();
    EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), 0);
  }
}

TEST_F(TriggerInstallationTest,
       AStoreThatAnswersLateFindsTheHandlerStillAtWork) {
  fake_.answers().answer_at_once.reset();
  {
    kit::test_support::ScopedLogCapture log(kit::LOG_ERROR);
    Trigger(/*system_level=*/false, kShortWait);
    EXPECT_NE(
        log.text().find("Timed out when waiting for the completed handler."),
        std::string::npos);
  }
  EXPECT_EQ(samples_.SinceWithoutTiming(),
            (std::map<std::string, Samples>{{kActivateManager, {{0, 1}}},
                                            {kActivateOptions, {{0, 1}}},
                                            {kStartInstall, {{0, 1}}},
                                            {kWait, {{kTimedOut, 1}}}}));
  EXPECT_EQ(samples_.TimingSamples(), 1);
  ASSERT_TRUE(fake_.holds_handler());
  EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), 1);

  // "Started" is only news; the answer that counts comes after it.
  EXPECT_EQ(fake_.Answer(AsyncStatus::Started), S_OK);
  EXPECT_EQ(fake_.journal().size(), 4u);
  EXPECT_TRUE(fake_.holds_handler());

  EXPECT_EQ(fake_.Answer(AsyncStatus::Completed), S_OK);
  EXPECT_EQ(samples_.Since().at(kWait), (Samples{{kTimedOut, 1}, {0, 1}}));
  ASSERT_EQ(fake_.journal().size(), 6u);
  EXPECT_EQ(fake_.journal()[5].rfind("TryCreatePackageDependency ", 0), 0u);
  EXPECT_EQ(WinAppRuntimeInstallHandler::LiveCount(), 0);
}

}  // namespace
}  // namespace installer
