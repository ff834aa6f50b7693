#ifndef KIT_SERVICE_NAME_H_
#define KIT_SERVICE_NAME_H_

// The rule by which this system derives a Windows service's name from its
// display name, shared by every program that installs or finds a service.

#include <string>
#include <string_view>

namespace kit {

// `display_name` with every blank, tab, line feed, vertical tab, form feed and
// carriage return removed; no other character (none above U+00FF, so not the
// no-break space either) counts as white space, and the rest keep their order.
std::wstring ServiceNameFromDisplayName(std::wstring_view display_name);

}  // namespace kit

#endif  // KIT_SERVICE_NAME_H_
