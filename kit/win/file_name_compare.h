#ifndef KIT_WIN_FILE_NAME_COMPARE_H_
#define KIT_WIN_FILE_NAME_COMPARE_H_

// The comparison of file names and paths the way the file system matches
// them, for code that must know whether two texts name the same file.

#include <string_view>

namespace kit {

// True when `a` and `b` have the same length and agree unit by unit once each
// unit is upper-cased with CharUpperW, as the file system compares names. No
// normalisation: "C:\a\" and "C:\a" differ.
bool FileNamesEqualIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace kit

#endif  // KIT_WIN_FILE_NAME_COMPARE_H_
