#ifndef KIT_WIN_EVENT_TRACE_H_
#define KIT_WIN_EVENT_TRACE_H_

// Windows event tracing for a provider of text events, as a seam: Wine
// registers providers but no session ever listens, so tests put a recording
// fake in place.

#include <windows.h>
// evntprov.h needs the types of windows.h.
#include <evntprov.h>

#include <string>

namespace kit {

class EventTrace {
 public:
  virtual ~EventTrace() = default;

  // EventRegister without an enable callback: ERROR_SUCCESS with `handle`
  // set, or the error.
  virtual ULONG Register(const GUID& provider, REGHANDLE* handle) = 0;
  // EventUnregister: ERROR_SUCCESS or the error.
  virtual ULONG Unregister(REGHANDLE handle) = 0;
  // EventProviderEnabled for any keyword: whether a session takes events of
  // `level` (1 critical to 5 verbose) from the provider now.
  virtual bool IsEnabled(REGHANDLE handle, UCHAR level) = 0;
  // EventWriteString without a keyword: ERROR_SUCCESS or the error.
  virtual ULONG WriteString(REGHANDLE handle, UCHAR level,
                            const std::wstring& text) = 0;
};

// The event tracing in use: the real one unless a test has put another in
// place.
EventTrace& GetEventTrace();

// Puts `trace` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedEventTraceOverride {
 public:
  explicit ScopedEventTraceOverride(EventTrace* trace);
  ScopedEventTraceOverride(const ScopedEventTraceOverride&) = delete;
  ScopedEventTraceOverride& operator=(const ScopedEventTraceOverride&) = delete;
  ~ScopedEventTraceOverride();

 private:
  EventTrace* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_EVENT_TRACE_H_
