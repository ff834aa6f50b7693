#include "kit/win/event_trace_log_sink.h"

#include "kit/string_conversions.h"

namespace kit {
namespace {

UCHAR EventLevel(LogSeverity severity) {
  switch (severity) {
    case LOG_FATAL:
      return 1;
    case LOG_ERROR:
      return 2;
    case LOG_WARNING:
      return 3;
    case LOG_INFO:
      return 4;
    default:
      return 5;
  }
}

}  // namespace

EventTraceLogSink::EventTraceLogSink(const GUID& provider, EventTrace& trace)
    : trace_(trace) {
  const ULONG result = trace_.Register(provider, &handle_);
  registered_ = result == ERROR_SUCCESS;
  // Not yet a sink, so this line cannot come back here.
  LOG_IF(ERROR, !registered_)
      << "EventRegister failed: " << SystemErrorCodeToString(result);
}

EventTraceLogSink::~EventTraceLogSink() {
  if (registered_) trace_.Unregister(handle_);
}

void EventTraceLogSink::Write(LogSeverity severity, std::string_view line) {
  const UCHAR level = EventLevel(severity);
  if (!registered_ || !trace_.IsEnabled(handle_, level)) return;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  trace_.WriteString(handle_, level, UTF8ToWide(line));
}

}  // namespace kit
