#ifndef KIT_SYSTEM_CALLS_H_
#define KIT_SYSTEM_CALLS_H_

// The few calls of the system that kit's platform-free files make, in one
// form per configuration (system_calls_win.cc, system_calls_posix.cc), so
// that those files build on the host unchanged.

#include <cstdio>
#include <string>

namespace kit {

// FormatMessageW / strerror: the system's text for `error` as UTF-8, as the
// system gives it (trailing line breaks and all); empty when it has none.
std::string RawSystemErrorText(unsigned long error);

// GetCurrentProcessId / getpid.
unsigned long CurrentProcessId();

struct LocalTimeOfDay {
  int month;
  int day;
  int hour;
  int minute;
  int second;
  int millis;
};

// GetLocalTime / gettimeofday and localtime_r.
LocalTimeOfDay LocalTimeNow();

// OutputDebugStringA of `line`; nothing off Windows, which has no debugger
// log.
void WriteToDebuggerLog(const std::string& line);

// _wfopen / fopen of the UTF-8 path `path` to append in binary; null when
// it cannot be opened.
FILE* OpenFileToAppend(const std::string& path);

}  // namespace kit

#endif  // KIT_SYSTEM_CALLS_H_
