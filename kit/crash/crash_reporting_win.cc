#include "kit/crash/crash_reporting_win.h"

#include <windows.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "kit/crash/crash_channel_win.h"
#include "kit/crash/crash_keys.h"
#include "kit/crash/crash_reporter_client.h"
#include "kit/crash/dump_throttle_win.h"
#include "kit/crash/handler_settings.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"
#include "kit/win/protected_directory.h"
#include "kit/win/system_directory.h"

namespace kit {
namespace {

// The code recorded for a dump of a process that lives on.
constexpr DWORD kDumpWithoutCrashingCode = 0x60000001;

// Long enough for a large dump on a slow disk; a handler that takes longer
// is hung, and the process then ends (or goes on) without its report.
constexpr DWORD kReportTimeoutMs = 120 * 1000;
constexpr DWORD kHandlerStartTimeoutMs = 30 * 1000;

struct ClientState {
  std::unique_ptr<CrashChannel> channel;
  // Written by the starter, when there is one, before it ends.
  OwnedHandle handler;
  // The thread that starts the handler in the background, or none.
  OwnedHandle starter;
  PathName dump_dir;
  // The thread whose request is being served, 0 when none: the block holds
  // one request at a time.
  volatile LONG requesting_thread = 0;
};

// Made once and never freed: a crash may come at any time, even while the
// process ends.
ClientState* g_state = nullptr;
const Clock* g_dump_clock = nullptr;

// Asks the handler for a report of this process; true when it wrote one.
// No allocation and no lock: the process may be crashing.
bool RequestReport(EXCEPTION_POINTERS* pointers, bool lives_on) {
  const LONG self = static_cast<LONG>(::GetCurrentThreadId());
  LONG owner;
  while ((owner = ::InterlockedCompareExchange(&g_state->requesting_thread,
                                               self, 0)) != 0) {
    // A crash inside this thread's own request cannot be reported.
    if (owner == self) return false;
    ::Sleep(10);
  }
  // A handler started in the background may still be on its way; the
  // starter itself cannot wait for itself.
  const HANDLE starter = g_state->starter.get();
  if (starter && (::GetThreadId(starter) == ::GetCurrentThreadId() ||
                  ::WaitForSingleObject(starter, kHandlerStartTimeoutMs) !=
                      WAIT_OBJECT_0 ||
                  !g_state->handler)) {
    ::InterlockedExchange(&g_state->requesting_thread, 0);
    return false;
  }
  CrashChannel& channel = *g_state->channel;
  CrashChannelBlock& block = *channel.block();
  block.thread_id = ::GetCurrentThreadId();
  block.exception_pointers = reinterpret_cast<uint64_t>(pointers);
  block.lives_on = lives_on ? 1 : 0;
  block.crash_keys_size = static_cast<uint32_t>(
      WriteCrashKeys(block.crash_keys, CrashChannelBlock::kCrashKeysCapacity));
  block.report_written = 0;
  ::SetEvent(channel.request());
  const HANDLE waits[] = {channel.done(), g_state->handler.get()};
  const bool written =
      ::WaitForMultipleObjects(2, waits, FALSE, kReportTimeoutMs) ==
          WAIT_OBJECT_0 &&
      block.report_written != 0;
  ::InterlockedExchange(&g_state->requesting_thread, 0);
  return written;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  RequestReport(pointers, /*lives_on=*/false);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The C runtime ends these quietly, never reaching the exception filter, so
// they are turned into exceptions of their own.
[[noreturn]] void OnTerminate() {
  ::RaiseException(kTerminateExceptionCode, EXCEPTION_NONCONTINUABLE, 0,
                   nullptr);
  ::TerminateProcess(::GetCurrentProcess(), kTerminateExceptionCode);
  __builtin_unreachable();
}

void OnAbortSignal(int) {
  ::RaiseException(kAbortExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

PathName OwnProgram() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH
             ? PathName(std::wstring_view(path, length))
             : PathName();
}

HandlerSettings SettingsFromClient(const CrashReportingOptions& options,
                                   const PathName& program) {
  CrashReporterClient& client = GetCrashReporterClient();
  HandlerSettings settings;
  if (!client.GetCrashDumpLocation(&settings.dump_dir)) settings.dump_dir = {};
  if (!client.GetCrashMetricsLocation(&settings.metrics_dir))
    settings.metrics_dir = {};
  settings.larger_dumps = client.GetShouldDumpLargerDumps();
  settings.upload = ShouldUploadCrashReports(client);
  settings.upload_url = client.GetUploadUrl();
  settings.attachments = options.attachments;
  const CrashProductInfo product = client.GetProductNameAndVersion(program);
  settings.description = {
      {"product", WideToUTF8(product.product_name)},
      {"version", WideToUTF8(product.version)},
      {"special-build", WideToUTF8(product.special_build)},
      {"channel", WideToUTF8(product.channel_name)},
      {"process-type", options.process_type},
      {"unattended", client.IsRunningUnattended() ? "1" : "0"},
  };
  return settings;
}

// Starts the handler and, unless it starts in the background, waits until it
// serves this process.
OwnedHandle StartHandler(const CrashReportingOptions& options,
                         const PathName& program, const CrashChannel& channel) {
  const PathName handler_program =
      options.handler_path.empty() ? program : options.handler_path;
  CommandLineArgs command_line(handler_program.value());
  command_line.AppendSwitchASCII(kProcessTypeSwitch, kCrashHandlerProcessType);
  command_line.AppendSwitchASCII(kCrashClientSwitch,
                                 std::to_string(::GetCurrentProcessId()));
  if (!options.user_data_dir.empty())
    command_line.AppendSwitch(kUserDataDirSwitch,
                              options.user_data_dir.value());
  std::wstring text = command_line.ToString();
  // The handler lives as long as its client, and a current directory is held
  // open: in the client's it would keep the client from deleting that folder
  // (an uninstall started from inside the install). The system directory is
  // never deleted; without it the client's is all there is.
  const PathName directory = SystemDirectory();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // Nothing inherited: a handler holding its client's output pipes would
  // keep whoever reads them (a test runner, say) waiting.
  if (!::CreateProcessW(handler_program.value().c_str(), text.data(), nullptr,
                        nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        directory.empty() ? nullptr : directory.value().c_str(),
                        &startup, &process)) {
    PLOG(ERROR) << "Crash handler " << handler_program.value()
                << " not started";
    return OwnedHandle();
  }
  ::CloseHandle(process.hThread);
  OwnedHandle handler(process.hProcess);
  // In the background there is no wait: a request made early stays set (the
  // event resets only when the handler takes it) and its answer is waited
  // for together with the handler's end, so it is served once the handler
  // comes up, or fails.
  if (options.start_in_background) return handler;
  const HANDLE waits[] = {channel.ready(), handler.get()};
  if (::WaitForMultipleObjects(2, waits, FALSE, kHandlerStartTimeoutMs) !=
      WAIT_OBJECT_0) {
    LOG(ERROR) << "Crash handler did not come up";
    ::TerminateProcess(handler.get(), 1);
    return OwnedHandle();
  }
  return handler;
}

// What a start in the background needs; the starter owns it.
struct BackgroundStart {
  CrashReportingOptions options;
  PathName program;
  ClientState* state;
};

DWORD WINAPI StartHandlerInBackground(void* parameter) {
  const std::unique_ptr<BackgroundStart> start(
      static_cast<BackgroundStart*>(parameter));
  start->state->handler =
      StartHandler(start->options, start->program, *start->state->channel);
  return 0;
}

}  // namespace

bool StartCrashReporting(const CrashReportingOptions& options) {
  if (CommandLineArgs::ForCurrentProcess().HasSwitch(
          kDisableCrashReportingSwitch)) {
    VLOG(1) << "Crash reporting turned off by --"
            << kDisableCrashReportingSwitch;
    return false;
  }
  if (g_state) {
    LOG(ERROR) << "Crash reporting already runs";
    return false;
  }
  const PathName program = OwnProgram();
  const HandlerSettings settings = SettingsFromClient(options, program);
  if (settings.dump_dir.empty()) {
    LOG(ERROR) << "No crash dump location: crash reporting stays off";
    return false;
  }
  PathName protected_root;
  if (GetCrashReporterClient().GetProtectedDumpRoot(&protected_root)
          ? !CreateProtectedCrashDumpDirectory(protected_root,
                                               settings.dump_dir)
          : !CreateCrashDumpDirectory(settings.dump_dir)) {
    return false;
  }
  const std::string text = FormatHandlerSettings(settings);
  if (text.size() > CrashChannelBlock::kSettingsCapacity) {
    LOG(ERROR) << "Crash handler settings too long: " << text.size();
    return false;
  }
  std::unique_ptr<CrashChannel> channel =
      CrashChannel::Create(::GetCurrentProcessId());
  if (!channel) {
    PLOG(ERROR) << "No crash handler channel";
    return false;
  }
  std::memcpy(channel->block()->settings, text.data(), text.size());
  channel->block()->settings_size = static_cast<uint32_t>(text.size());
  auto state = std::make_unique<ClientState>();
  state->channel = std::move(channel);
  state->dump_dir = settings.dump_dir;
  if (options.start_in_background) {
    auto start = std::make_unique<BackgroundStart>(
        BackgroundStart{options, program, state.get()});
    state->starter.reset(::CreateThread(nullptr, 0, &StartHandlerInBackground,
                                        start.get(), 0, nullptr));
    if (state->starter) {
      start.release();
    } else {
      PLOG(WARNING) << "No thread to start the crash handler on";
    }
  }
  if (!state->starter) {
    state->handler = StartHandler(options, program, *state->channel);
    if (!state->handler) return false;
  }
  g_state = state.release();
  ::SetUnhandledExceptionFilter(&OnUnhandledException);
  std::set_terminate(&OnTerminate);
  std::signal(SIGABRT, &OnAbortSignal);
  return true;
}

bool DumpWithoutCrashing(std::source_location site) {
  if (!g_state) return false;
  const Clock* clock = g_dump_clock ? g_dump_clock : DefaultClock();
  const std::string name = DumpSiteName(site.file_name(), site.line());
  if (!TakeDumpSlot(g_state->dump_dir, name, clock->Now())) {
    VLOG(1) << "Dump at " << name << " skipped: one was taken lately";
    return false;
  }
  CONTEXT context = {};
  ::RtlCaptureContext(&context);
  EXCEPTION_RECORD record = {};
  record.ExceptionCode = kDumpWithoutCrashingCode;
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  EXCEPTION_POINTERS pointers = {&record, &context};
  return RequestReport(&pointers, /*lives_on=*/true);
}

ScopedDumpClockOverride::ScopedDumpClockOverride(const Clock* clock)
    : previous_(g_dump_clock) {
  g_dump_clock = clock;
}

ScopedDumpClockOverride::~ScopedDumpClockOverride() {
  g_dump_clock = previous_;
}

bool CreateCrashDumpDirectory(const PathName& dir) {
  if (CreateDirectoryAndGetError(dir, nullptr)) return true;
  PLOG(ERROR) << "Crash dump location " << dir.value() << " not created";
  return false;
}

bool CreateProtectedCrashDumpDirectory(const PathName& root,
                                       const PathName& dir) {
  // The levels below the root, outermost first.
  std::vector<PathName> levels;
  for (PathName level = dir; root.IsParent(level); level = level.DirName())
    levels.insert(levels.begin(), level);
  if (levels.empty()) {
    LOG(ERROR) << "Crash dump location " << dir.value() << " lies outside "
               << root.value() << ": crash reporting stays off";
    return false;
  }
  for (const PathName& level : levels) {
    if (!PrepareProtectedDirectory(level, kProtectedCrashDumpDirectorySddl,
                                   "crash dump directory")) {
      PLOG(ERROR) << "Crash dump location " << dir.value()
                  << " refused: crash reporting stays off";
      return false;
    }
  }
  return true;
}

}  // namespace kit
