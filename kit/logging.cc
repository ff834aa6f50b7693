#include "kit/logging.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"
#include "kit/string_conversions.h"
#include "kit/system_calls.h"
#include "kit/system_error.h"

namespace kit {
namespace {

struct VlogPattern {
  std::string pattern;
  int level;
};

struct LogState {
  std::mutex mutex;
  LoggingSettings settings;
  FILE* file = nullptr;
  std::shared_ptr<const LogMessageHandler> handler;
  std::vector<VlogPattern> vlog_patterns;
  std::vector<LogSink*> sinks;
};

LogState& State() {
  static LogState* state =
      new LogState;  // Lives past static destructors: late lines still log.
  return *state;
}

std::atomic<LogSeverity> g_min_log_level{LOG_INFO};

const char* const kSeverityNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};

std::string_view BaseName(std::string_view file) {
  size_t slash = file.find_last_of("/\\");
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

std::string_view ModuleName(std::string_view file) {
  std::string_view base = BaseName(file);
  size_t dot = base.find('.');
  return dot == std::string_view::npos ? base : base.substr(0, dot);
}

bool MatchPattern(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t skip = 0; skip <= text.size(); ++skip) {
      if (MatchPattern(text.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (pattern[0] != '?' && pattern[0] != text[0]) return false;
  return MatchPattern(text.substr(1), pattern.substr(1));
}

void WriteToSinks(LogSeverity severity, const std::string& line) {
  LogState& state = State();
  // The handler runs without the lock, so that it may log (or fail a CHECK)
  // itself; a line it logs goes straight to the sinks.
  static thread_local bool in_handler = false;
  if (!in_handler) {
    std::shared_ptr<const LogMessageHandler> handler;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      handler = state.handler;
    }
    if (handler) {
      in_handler = true;
      bool handled = (*handler)(severity, line);
      in_handler = false;
      if (handled) return;
    }
  }
  std::lock_guard<std::mutex> lock(state.mutex);
  uint32_t destinations = state.settings.destinations;
  if (destinations & LOG_TO_SYSTEM_DEBUG_LOG) WriteToDebuggerLog(line);
  if (destinations & LOG_TO_STDERR) {
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
  }
  if ((destinations & LOG_TO_FILE) && state.file) {
    fwrite(line.data(), 1, line.size(), state.file);
    fflush(state.file);
  }
  for (LogSink* sink : state.sinks) sink->Write(severity, line);
}

}  // namespace

bool InitLogging(const LoggingSettings& settings) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.settings = settings;
  if (state.file) {
    fclose(state.file);
    state.file = nullptr;
  }
  if (!(settings.destinations & LOG_TO_FILE)) return true;
  state.file = OpenFileToAppend(settings.log_file);
  return state.file != nullptr;
}

void SetMinLogLevel(LogSeverity level) {
  g_min_log_level = std::min(level, LOG_FATAL);
}
LogSeverity GetMinLogLevel() { return g_min_log_level; }

bool ShouldLog(LogSeverity severity) { return severity >= g_min_log_level; }

void SetVlogModuleLevel(std::string_view module_pattern, int level) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.vlog_patterns.push_back({std::string(module_pattern), level});
}

void ClearVlogModuleLevels() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.vlog_patterns.clear();
}

int GetVlogLevel(const char* file) {
  // Asked before every VLOG line, written or not; its lock may touch the
  // last error.
  const unsigned long last_error = GetLastSystemErrorCode();
  LogState& state = State();
  int level = std::max(0, -static_cast<int>(g_min_log_level));
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    std::string_view module = ModuleName(file);
    // The most recent setting for a module wins.
    for (auto it = state.vlog_patterns.rbegin();
         it != state.vlog_patterns.rend(); ++it) {
      if (MatchPattern(module, it->pattern)) {
        level = it->level;
        break;
      }
    }
  }
  SetLastSystemErrorCode(last_error);
  return level;
}

std::string SystemErrorCodeToString(unsigned long error) {
  return SystemErrorText(error) + absl::StrFormat(" (0x%lX)", error);
}

std::string FormatLogPrefix(int month, int day, int hour, int minute,
                            int second, int millis, LogSeverity severity,
                            std::string_view file, int line) {
  std::string severity_name = severity < 0
                                  ? absl::StrCat("VERBOSE", -severity)
                                  : std::string(kSeverityNames[severity]);
  return absl::StrFormat("[%02d%02d/%02d%02d%02d.%03d:%s:%s:%d] ", month, day,
                         hour, minute, second, millis, severity_name,
                         BaseName(file), line);
}

LogMessageHandler SetLogMessageHandler(LogMessageHandler handler) {
  LogState& state = State();
  std::shared_ptr<const LogMessageHandler> previous;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    previous = std::exchange(
        state.handler,
        handler ? std::make_shared<const LogMessageHandler>(std::move(handler))
                : nullptr);
  }
  return previous ? *previous : LogMessageHandler();
}

void AddLogSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sinks.push_back(sink);
}

void RemoveLogSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::erase(state.sinks, sink);
}

LogStream& LogStream::operator<<(std::wstring_view text) {
  stream_ << WideToUTF8(text);
  return *this;
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(file),
      line_(line),
      severity_(std::min(severity, LOG_FATAL)),
      last_error_(GetLastSystemErrorCode()) {}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity,
                       unsigned long error)
    : LogMessage(file, line, severity) {
  has_error_ = true;
  error_ = error;
}

LogMessage::~LogMessage() {
  if (has_error_) stream_ << ": " << SystemErrorCodeToString(error_);
  const LocalTimeOfDay now = LocalTimeNow();
  std::string text =
      FormatLogPrefix(now.month, now.day, now.hour, now.minute, now.second,
                      now.millis, severity_, file_, line_) +
      stream_.ostream().str() + "\n";
  WriteToSinks(severity_, text);
  if (severity_ == LOG_FATAL) std::abort();
  SetLastSystemErrorCode(last_error_);
}

}  // namespace kit
