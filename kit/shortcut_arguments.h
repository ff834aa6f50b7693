#ifndef KIT_SHORTCUT_ARGUMENTS_H_
#define KIT_SHORTCUT_ARGUMENTS_H_

// Adding switches to the argument text of an existing shortcut without losing
// what a user put there. Platform-free: the old text comes from a file on
// disk, so it is fuzzed on the host.

#include <string>
#include <string_view>

namespace kit {

// `added` merged into `existing`: both are read as command-line arguments
// (switches "--name" or "-name", names in lower case; "/x" is a plain
// argument); every switch that `added` names leaves `existing`, then the
// switches and plain arguments of `added` follow, written back as one
// argument text (switches first). An empty `existing` gives `added`
// unchanged.
std::wstring MergeShortcutArguments(std::wstring_view existing,
                                    std::wstring_view added);

}  // namespace kit

#endif  // KIT_SHORTCUT_ARGUMENTS_H_
