#include "kit/win/event_trace.h"

namespace kit {
namespace {

class SystemEventTrace : public EventTrace {
 public:
  ULONG Register(const GUID& provider, REGHANDLE* handle) override {
    return ::EventRegister(&provider, nullptr, nullptr, handle);
  }
  ULONG Unregister(REGHANDLE handle) override {
    return ::EventUnregister(handle);
  }
  bool IsEnabled(REGHANDLE handle, UCHAR level) override {
    return ::EventProviderEnabled(handle, level, 0) != FALSE;
  }
  ULONG WriteString(REGHANDLE handle, UCHAR level,
                    const std::wstring& text) override {
    return ::EventWriteString(handle, level, 0, text.c_str());
  }
};

EventTrace* g_event_trace_override = nullptr;

}  // namespace

EventTrace& GetEventTrace() {
  static SystemEventTrace* trace = new SystemEventTrace();
  return g_event_trace_override ? *g_event_trace_override : *trace;
}

ScopedEventTraceOverride::ScopedEventTraceOverride(EventTrace* trace)
    : previous_(g_event_trace_override) {
  g_event_trace_override = trace;
}

ScopedEventTraceOverride::~ScopedEventTraceOverride() {
  g_event_trace_override = previous_;
}

}  // namespace kit
