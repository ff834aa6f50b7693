#ifndef KIT_TESTING_SCOPED_LOG_CAPTURE_H_
#define KIT_TESTING_SCOPED_LOG_CAPTURE_H_

// Test support: takes every log line while it lives, so that tests and
// fuzzers stay quiet and can read what was logged. Platform-free.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/logging.h"

namespace kit::test_support {

// While it lives, the minimum log level is `lowest` (VERBOSE lines included
// when asked for; lower ones cost nothing), and every line goes here instead
// of to the sinks: its text is kept without the prefix and the line break. A
// FATAL line is kept and still written, since the process ends with it.
// Destruction puts back the handler and the level found at construction. Safe
// to feed from several threads.
class ScopedLogCapture {
 public:
  explicit ScopedLogCapture(LogSeverity lowest = LOG_ERROR);
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  ~ScopedLogCapture();

  // The kept lines, oldest first, and the severity of each.
  std::vector<std::string> lines() const;
  std::vector<LogSeverity> severities() const;
  // The newest kept line, or "" when none was kept.
  std::string last_line() const;
  // Every kept line followed by a line break, for looking for a text anywhere
  // in what was logged.
  std::string text() const;
  void Clear();

 private:
  bool Take(LogSeverity severity, std::string_view line);

  const LogSeverity lowest_;
  const LogSeverity previous_min_level_;
  LogMessageHandler previous_handler_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<LogSeverity> severities_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_SCOPED_LOG_CAPTURE_H_
