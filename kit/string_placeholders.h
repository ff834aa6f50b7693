#ifndef KIT_STRING_PLACEHOLDERS_H_
#define KIT_STRING_PLACEHOLDERS_H_

// Filling the numbered placeholders of a message ("Provides elevated
// privileges for $1.") with the texts the caller gives.

#include <span>
#include <string>
#include <string_view>

namespace kit {

// `format` with "$1" to "$9" replaced by the substitutions in order ("$1" by
// the first) and "$$" by one "$". Everything else is copied as it stands: a
// placeholder without a substitution ("$3" when two are given) stays "$3", a
// "$" before anything but a digit from 1 to 9 or another "$" stays "$", and
// "$10" is the first substitution followed by "0".
std::wstring ReplaceStringPlaceholders(
    std::wstring_view format, std::span<const std::wstring> substitutions);

}  // namespace kit

#endif  // KIT_STRING_PLACEHOLDERS_H_
