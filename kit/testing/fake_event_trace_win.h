#ifndef KIT_TESTING_FAKE_EVENT_TRACE_WIN_H_
#define KIT_TESTING_FAKE_EVENT_TRACE_WIN_H_

// Event tracing that records providers and events, with a session that
// listens up to a level the test chooses (none by default, as under Wine).

#include <windows.h>

#include <string>
#include <vector>

#include "kit/win/event_trace.h"

namespace kit::test_support {

// Put in place with ScopedEventTraceOverride, or handed to the code under test.
class FakeEventTrace : public EventTrace {
 public:
  struct Event {
    UCHAR level;
    std::wstring text;
  };

  // Registrations fail with `error` (ERROR_SUCCESS: they succeed).
  void set_register_result(ULONG error) { register_result_ = error; }
  // A session takes events of level 1 to `level`; 0 means no session.
  void set_listening_level(UCHAR level) { listening_level_ = level; }

  const std::vector<GUID>& registered() const { return registered_; }
  int unregistered() const { return unregistered_; }
  const std::vector<Event>& events() const { return events_; }

  ULONG Register(const GUID& provider, REGHANDLE* handle) override;
  ULONG Unregister(REGHANDLE handle) override;
  bool IsEnabled(REGHANDLE handle, UCHAR level) override;
  ULONG WriteString(REGHANDLE handle, UCHAR level,
                    const std::wstring& text) override;

 private:
  ULONG register_result_ = ERROR_SUCCESS;
  UCHAR listening_level_ = 0;
  std::vector<GUID> registered_;
  int unregistered_ = 0;
  std::vector<Event> events_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_EVENT_TRACE_WIN_H_
