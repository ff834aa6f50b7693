#ifndef KIT_CRASH_REPORT_TEXT_H_
#define KIT_CRASH_REPORT_TEXT_H_

// The one text form of a crash report's named values (its crash keys, its
// description, the settings a client hands its handler): a line
// "name=value" each, with a backslash, a line feed and a carriage return in
// a value written as "\\", "\n" and "\r", so that any value fits on its line.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

using ReportEntries = std::vector<std::pair<std::string, std::string>>;

// Appends one line to `buffer` after its first `used` bytes and returns the
// new used size; returns `used` unchanged, writing nothing, when the whole
// line does not fit in `capacity`. Allocates nothing and takes no lock, so
// that a crashing process can use it. `name` holds no '=' and no line break.
size_t AppendReportLine(std::string_view name, std::string_view value,
                        char* buffer, size_t used, size_t capacity);

// The lines of `entries`, in order.
std::string FormatReportText(const ReportEntries& entries);

// The entries of `text`, in order. A line without '=' or with an escape
// other than the three above is skipped, and so is a last line without its
// line feed (cut short).
ReportEntries ParseReportText(std::string_view text);

}  // namespace kit

#endif  // KIT_CRASH_REPORT_TEXT_H_
