#ifndef KIT_LOGGING_H_
#define KIT_LOGGING_H_

// One log line per message:
//   [MMDD/HHMMSS.mmm:SEVERITY:file.cc:LINE] text
// LOG(INFO|WARNING|ERROR|FATAL) << ...; VLOG(n) << ... (severity "VERBOSEn");
// PLOG(sev) << ... appends ": ", the system message text of the last error and
// " (0x%lX)". FATAL and a failed CHECK end the process after the line is
// written. Logging leaves the thread's last error (errno elsewhere) as it
// found it, so that a caller may log a failure and then return it.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace kit {

using LogSeverity = int;
constexpr LogSeverity LOG_VERBOSE = -1;  // VLOG(n) logs at severity -n.
constexpr LogSeverity LOG_INFO = 0;
constexpr LogSeverity LOG_WARNING = 1;
constexpr LogSeverity LOG_ERROR = 2;
constexpr LogSeverity LOG_FATAL = 3;

enum LogDestination : uint32_t {
  LOG_NONE = 0,
  LOG_TO_FILE = 1 << 0,
  LOG_TO_STDERR = 1 << 1,
  LOG_TO_SYSTEM_DEBUG_LOG = 1 << 2,
};

struct LoggingSettings {
  uint32_t destinations = LOG_TO_STDERR;
  std::string log_file;  // UTF-8 path, appended to when LOG_TO_FILE is set.
};

// Chooses the sinks; may be called again to change them. Returns false when the
// file sink was asked for and its file cannot be opened (the other sinks still
// apply).
bool InitLogging(const LoggingSettings& settings);

// Lines below `level` are dropped. The default is LOG_INFO; -1 admits VERBOSE1
// and up.
void SetMinLogLevel(LogSeverity level);
LogSeverity GetMinLogLevel();

// The verbose level in force for a source file: the level set for its module
// (the file's base name without extension; '*' and '?' match as in file
// patterns), else -min_log_level.
void SetVlogModuleLevel(std::string_view module_pattern, int level);
void ClearVlogModuleLevels();
int GetVlogLevel(const char* file);

// The text of a system error code, without trailing line breaks, followed by "
// (0x%lX)".
std::string SystemErrorCodeToString(unsigned long error);
unsigned long GetLastSystemErrorCode();
void SetLastSystemErrorCode(unsigned long error);

// The line prefix up to and including "] ", from broken-down local time.
std::string FormatLogPrefix(int month, int day, int hour, int minute,
                            int second, int millis, LogSeverity severity,
                            std::string_view file, int line);

// Receives every finished line (with its trailing newline) before the sinks;
// returning true stops the sinks from seeing it. For tests and the crash
// reporter. Returns the handler it replaces (empty when there was none), so
// that a scoped user can put it back.
using LogMessageHandler =
    std::function<bool(LogSeverity, std::string_view line)>;
LogMessageHandler SetLogMessageHandler(LogMessageHandler handler);

// A destination beside those of InitLogging (event tracing, for one): it gets
// every finished line (with its trailing newline) that the level admits and
// no handler took. It is called with the logging lock held, so it must not
// log itself.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogSeverity severity, std::string_view line) = 0;
};

// `sink` must stay alive until it is removed (or the process ends).
void AddLogSink(LogSink* sink);
void RemoveLogSink(LogSink* sink);

// Streams into a log line; wide text is written as UTF-8.
class LogStream {
 public:
  template <typename T>
  LogStream& operator<<(const T& value) {
    stream_ << value;
    return *this;
  }
  LogStream& operator<<(std::wstring_view text);
  LogStream& operator<<(const std::wstring& text) {
    return *this << std::wstring_view(text);
  }
  LogStream& operator<<(const wchar_t* text) {
    return *this << std::wstring_view(text);
  }
  LogStream& operator<<(wchar_t* text) {
    return *this << std::wstring_view(text);
  }
  LogStream& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    stream_ << manipulator;
    return *this;
  }
  LogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    stream_ << manipulator;
    return *this;
  }
  std::ostringstream& ostream() { return stream_; }

 private:
  std::ostringstream stream_;
};

// One log line: collects text and writes it when destroyed.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  // A system-error line: `error` is appended when the message ends.
  LogMessage(const char* file, int line, LogSeverity severity,
             unsigned long error);
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  ~LogMessage();

  LogStream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  LogSeverity severity_;
  // Taken before the stream's arguments are evaluated and put back once the
  // line is written.
  unsigned long last_error_;
  bool has_error_ = false;
  unsigned long error_ = 0;
  LogStream stream_;
};

// Turns the stream expression into void so that the macros work as statements
// in ?:.
struct LogMessageVoidify {
  void operator&(LogStream&) {}
};

bool ShouldLog(LogSeverity severity);

}  // namespace kit

#define KIT_LOG_SEVERITY_INFO ::kit::LOG_INFO
#define KIT_LOG_SEVERITY_WARNING ::kit::LOG_WARNING
#define KIT_LOG_SEVERITY_ERROR ::kit::LOG_ERROR
#define KIT_LOG_SEVERITY_FATAL ::kit::LOG_FATAL

// NOLINTBEGIN(bugprone-macro-parentheses): the `<<` that follow a LOG(...)
// must bind to the message's stream, so the expansion stays open.
#define KIT_LAZY_LOG(condition, message) \
  !(condition) ? (void)0 : ::kit::LogMessageVoidify() & (message).stream()
// NOLINTEND(bugprone-macro-parentheses)

#define LOG(severity)                                \
  KIT_LAZY_LOG(                                      \
      ::kit::ShouldLog(KIT_LOG_SEVERITY_##severity), \
      ::kit::LogMessage(__FILE__, __LINE__, KIT_LOG_SEVERITY_##severity))
#define LOG_IF(severity, condition)                                 \
  KIT_LAZY_LOG(                                                     \
      (condition) && ::kit::ShouldLog(KIT_LOG_SEVERITY_##severity), \
      ::kit::LogMessage(__FILE__, __LINE__, KIT_LOG_SEVERITY_##severity))
#define VLOG_IS_ON(level) ((level) <= ::kit::GetVlogLevel(__FILE__))
#define VLOG(level)               \
  KIT_LAZY_LOG(VLOG_IS_ON(level), \
               ::kit::LogMessage(__FILE__, __LINE__, -(level)))
// The error is read before the stream arguments are evaluated, so they cannot
// disturb it.
#define PLOG(severity)                                                   \
  KIT_LAZY_LOG(                                                          \
      ::kit::ShouldLog(KIT_LOG_SEVERITY_##severity),                     \
      ::kit::LogMessage(__FILE__, __LINE__, KIT_LOG_SEVERITY_##severity, \
                        ::kit::GetLastSystemErrorCode()))
#define VPLOG(level)                                           \
  KIT_LAZY_LOG(VLOG_IS_ON(level),                              \
               ::kit::LogMessage(__FILE__, __LINE__, -(level), \
                                 ::kit::GetLastSystemErrorCode()))
#define CHECK(condition)                                                \
  KIT_LAZY_LOG(!(condition),                                            \
               ::kit::LogMessage(__FILE__, __LINE__, ::kit::LOG_FATAL)) \
      << "Check failed: " #condition ". "
#define NOTREACHED() LOG(FATAL) << "Unreachable code reached. "

#endif  // KIT_LOGGING_H_
