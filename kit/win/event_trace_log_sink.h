#ifndef KIT_WIN_EVENT_TRACE_LOG_SINK_H_
#define KIT_WIN_EVENT_TRACE_LOG_SINK_H_

// Sends the kit's log lines to Windows event tracing as text events of one
// provider, so that a trace session can collect them.

#include <windows.h>

#include <string_view>

#include "kit/logging.h"
#include "kit/win/event_trace.h"

namespace kit {

// Add it with AddLogSink. A line becomes an event only while a session takes
// events of its level, so an unwatched provider costs one check per line.
class EventTraceLogSink : public LogSink {
 public:
  // Registers `provider` with `trace`. A failed registration is logged and
  // leaves a sink that writes nothing: logging goes on without it.
  explicit EventTraceLogSink(const GUID& provider,
                             EventTrace& trace = GetEventTrace());
  EventTraceLogSink(const EventTraceLogSink&) = delete;
  EventTraceLogSink& operator=(const EventTraceLogSink&) = delete;
  ~EventTraceLogSink() override;

  bool registered() const { return registered_; }

  // The line without its line break, at the event level of its severity:
  // FATAL 1 (critical), ERROR 2, WARNING 3, INFO 4, VERBOSE 5.
  void Write(LogSeverity severity, std::string_view line) override;

 private:
  EventTrace& trace_;
  REGHANDLE handle_ = 0;
  bool registered_ = false;
};

}  // namespace kit

#endif  // KIT_WIN_EVENT_TRACE_LOG_SINK_H_
