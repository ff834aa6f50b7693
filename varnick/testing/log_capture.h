#ifndef VARNICK_TESTING_LOG_CAPTURE_H_
#define VARNICK_TESTING_LOG_CAPTURE_H_

#include <string>
#include <string_view>
#include <vector>

#include "kit/logging.h"

namespace varnick::test_support {

// Collects the text of every line of `lowest` severity or above (ERROR unless
// said otherwise), without prefix and line break, while it lives, instead of
// writing it.
class LogCapture {
 public:
  explicit LogCapture(kit::LogSeverity lowest = kit::LOG_ERROR) {
    kit::SetLogMessageHandler(
        [this, lowest](kit::LogSeverity severity, std::string_view line) {
          if (severity >= lowest) {
            const size_t start = line.find("] ");
            line.remove_prefix(start == std::string_view::npos ? 0 : start + 2);
            if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            lines_.emplace_back(line);
          }
          return true;
        });
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() { kit::SetLogMessageHandler(nullptr); }

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& errors() const { return lines_; }
  std::string last_error() const {
    return lines_.empty() ? std::string() : lines_.back();
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_LOG_CAPTURE_H_
