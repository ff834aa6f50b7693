#ifndef KIT_STACK_TRACE_H_
#define KIT_STACK_TRACE_H_

// The calling thread's stack as one line of text, for the log lines that
// follow failures worth tracing back. Frames name a module and an offset into
// it, so the text needs no symbols where it is made: the offsets are looked up
// later against the build's own map of each module.

#include <string>

namespace kit {

// The frames from the caller outwards: "#0 name.exe+0x1a2b #1 name.exe+0x2c
// ...", at most kMaxStackFrames of them. A frame that lies in no module is
// shown as its bare address ("0x7ff01234").
std::string CurrentStackTrace();

inline constexpr int kMaxStackFrames = 62;

}  // namespace kit

#endif  // KIT_STACK_TRACE_H_
