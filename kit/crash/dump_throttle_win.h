#ifndef KIT_CRASH_DUMP_THROTTLE_WIN_H_
#define KIT_CRASH_DUMP_THROTTLE_WIN_H_

// The limit on dumps taken without crashing: one per call site in 24 hours.
// Programs such as setup start anew on every run, so the limit lives in the
// dump location as a time stamp per site, where every process sees it.

#include <chrono>
#include <string>
#include <string_view>

#include "kit/clock.h"
#include "kit/path_name.h"

namespace kit {

inline constexpr std::chrono::hours kDumpInterval{24};

// True, with `now` recorded as the site's stamp, when the site has no stamp
// under `dump_dir` or its stamp lies kDumpInterval or more before `now` (or
// after it: a clock set back must not silence a site). False when the limit
// holds, and when the stamp cannot be written, since a site whose dumps
// cannot be counted could dump on every run.
bool TakeDumpSlot(const PathName& dump_dir, std::string_view site,
                  WallTime now);

// A site as a file name: the source file's base name and the line
// ("install.cc-120").
std::string DumpSiteName(std::string_view file, unsigned line);

}  // namespace kit

#endif  // KIT_CRASH_DUMP_THROTTLE_WIN_H_
