#ifndef VARNICK_TESTING_LOG_CAPTURE_H_
#define VARNICK_TESTING_LOG_CAPTURE_H_

#include <string>
#include <string_view>
#include <vector>

#include "kit/logging.h"

namespace varnick::test_support {

// Collects the text of every ERROR line (without prefix and line break) while
// it lives, instead of writing it.
class LogCapture {
 public:
  LogCapture() {
    kit::SetLogMessageHandler(
        [this](kit::LogSeverity severity, std::string_view line) {
          if (severity >= kit::LOG_ERROR) {
            const size_t start = line.find("] ");
            line.remove_prefix(start == std::string_view::npos ? 0 : start + 2);
            if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            errors_.emplace_back(line);
          }
          return true;
        });
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() { kit::SetLogMessageHandler(nullptr); }

  const std::vector<std::string>& errors() const { return errors_; }
  std::string last_error() const {
    return errors_.empty() ? std::string() : errors_.back();
  }
  void Clear() { errors_.clear(); }

 private:
  std::vector<std::string> errors_;
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_LOG_CAPTURE_H_
