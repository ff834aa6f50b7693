#ifndef KIT_WIN_GUID_STRING_H_
#define KIT_WIN_GUID_STRING_H_

#include <guiddef.h>

#include <string>

namespace kit {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal, the
// form the registry uses for class, interface and application ids.
std::wstring GuidToString(const GUID& guid);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal, without
// braces: the form of names made from a GUID.
std::wstring GuidToLowerCaseString(const GUID& guid);

}  // namespace kit

#endif  // KIT_WIN_GUID_STRING_H_
