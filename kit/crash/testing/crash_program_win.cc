// A program for the crash layer's tests: it starts crash reporting into the
// folder its command line names, sets a crash key, and then crashes, or
// dumps without crashing, as told:
//   --dump-dir=<dir> [--metrics-dir=<dir>] [--attachment=<file>]
//   [--key-value=<text>] [--larger-dumps] [--start-in-background]
//   [--handler=<program>]
//   --crash=access-violation|abort|throw|dump [--hours-later=<n>]
//   --crash=remove-start-folder
// A dump ends with exit code 20 when it was taken and 21 when it was not;
// "remove-start-folder" leaves the current directory the program was
// started in, as an uninstall run from inside its install does, and deletes
// that (empty) folder while the handler runs: 30 when it went, 31 when not;
// 90 means crash reporting did not start.

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "kit/clock.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_keys.h"
#include "kit/crash/crash_reporter_client.h"
#include "kit/crash/crash_reporting_win.h"

namespace {

class TestClient : public kit::CrashReporterClient {
 public:
  TestClient(kit::PathName dump_dir, kit::PathName metrics_dir,
             bool larger_dumps)
      : dump_dir_(std::move(dump_dir)),
        metrics_dir_(std::move(metrics_dir)),
        larger_dumps_(larger_dumps) {}

  kit::CrashProductInfo GetProductNameAndVersion(
      const kit::PathName& exe_path) override {
    return {L"CrashTest", L"1.2.3.4", L"", L"test"};
  }
  bool GetCrashDumpLocation(kit::PathName* dir) override {
    *dir = dump_dir_;
    return true;
  }
  bool GetShouldDumpLargerDumps() override { return larger_dumps_; }
  bool GetCrashMetricsLocation(kit::PathName* dir) override {
    *dir = metrics_dir_;
    return !metrics_dir_.empty();
  }

 private:
  const kit::PathName dump_dir_;
  const kit::PathName metrics_dir_;
  const bool larger_dumps_;
};

class LaterClock : public kit::Clock {
 public:
  explicit LaterClock(int hours) : hours_(hours) {}
  kit::WallTime Now() const override {
    return kit::DefaultClock()->Now() + std::chrono::hours(hours_);
  }

 private:
  const int hours_;
};

// Kept apart, so that the compiler cannot see through the null pointer.
__attribute__((noinline)) void WriteThrough(volatile int* pointer) {
  *pointer = 1;
}

int RemoveStartFolder() {
  wchar_t start[MAX_PATH] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, start);
  if (length == 0 || length >= MAX_PATH) return 31;
  wchar_t temp[MAX_PATH] = {};
  const DWORD temp_length = ::GetTempPathW(MAX_PATH, temp);
  if (temp_length == 0 || temp_length >= MAX_PATH ||
      !::SetCurrentDirectoryW(temp)) {
    return 31;
  }
  return ::RemoveDirectoryW(start) ? 30 : 31;
}

int Dump(const kit::CommandLineArgs& command_line) {
  const LaterClock clock(
      std::atoi(command_line.GetSwitchValueASCII("hours-later").c_str()));
  kit::ScopedDumpClockOverride clock_override(&clock);
  return kit::DumpWithoutCrashing() ? 20 : 21;
}

}  // namespace

int wmain() {
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  if (command_line.GetSwitchValueASCII(kit::kProcessTypeSwitch) ==
      kit::kCrashHandlerProcessType) {
    return kit::RunAsCrashHandler(command_line, kit::PathName(),
                                  kit::kProcessTypeSwitch,
                                  kit::kUserDataDirSwitch);
  }
  static TestClient client(
      kit::PathName(command_line.GetSwitchValue("dump-dir")),
      kit::PathName(command_line.GetSwitchValue("metrics-dir")),
      command_line.HasSwitch("larger-dumps"));
  kit::SetCrashReporterClient(&client);
  kit::CrashKey("test-key", 16)
      .Set(command_line.GetSwitchValueASCII("key-value"));
  kit::CrashReportingOptions options;
  options.process_type = "crash-test";
  if (command_line.HasSwitch("attachment")) {
    options.attachments.emplace_back(command_line.GetSwitchValue("attachment"));
  }
  options.handler_path = kit::PathName(command_line.GetSwitchValue("handler"));
  options.start_in_background = command_line.HasSwitch("start-in-background");
  if (!kit::StartCrashReporting(options)) return 90;

  const std::string crash = command_line.GetSwitchValueASCII("crash");
  if (crash == "access-violation") WriteThrough(nullptr);
  if (crash == "abort") std::abort();
  if (crash == "throw") throw std::runtime_error("nobody catches this");
  if (crash == "dump") return Dump(command_line);
  if (crash == "remove-start-folder") return RemoveStartFolder();
  return 0;
}
