#include "kit/testing/scoped_log_capture.h"

#include <utility>

namespace kit::test_support {

ScopedLogCapture::ScopedLogCapture(LogSeverity lowest)
    : lowest_(lowest), previous_min_level_(GetMinLogLevel()) {
  SetMinLogLevel(lowest_);
  previous_handler_ =
      SetLogMessageHandler([this](LogSeverity severity, std::string_view line) {
        return Take(severity, line);
      });
}

ScopedLogCapture::~ScopedLogCapture() {
  SetLogMessageHandler(std::move(previous_handler_));
  SetMinLogLevel(previous_min_level_);
}

bool ScopedLogCapture::Take(LogSeverity severity, std::string_view line) {
  // Lines below it come only from a level or module verbosity set meanwhile.
  if (severity < lowest_) return true;
  const size_t prefix_end = line.find("] ");
  if (prefix_end != std::string_view::npos) line.remove_prefix(prefix_end + 2);
  if (line.ends_with('\n')) line.remove_suffix(1);
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.emplace_back(line);
  severities_.push_back(severity);
  return severity < LOG_FATAL;
}

std::vector<std::string> ScopedLogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<LogSeverity> ScopedLogCapture::severities() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return severities_;
}

std::string ScopedLogCapture::last_line() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.empty() ? std::string() : lines_.back();
}

std::string ScopedLogCapture::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

void ScopedLogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
  severities_.clear();
}

}  // namespace kit::test_support
