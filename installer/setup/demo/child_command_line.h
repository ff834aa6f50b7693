#ifndef INSTALLER_SETUP_DEMO_CHILD_COMMAND_LINE_H_
#define INSTALLER_SETUP_DEMO_CHILD_COMMAND_LINE_H_

// The command line the runner starts, taken from its own command line as
// written, so that the child sees exactly the text it was given.

#include <optional>
#include <string>
#include <string_view>

namespace installer {

// The text after the program token of `command_line`, without the blanks
// that separate it. The token ends at the closing quote when it begins with
// one (an unclosed quote takes the whole text), else at the first blank, as
// Windows reads a program's first argument.
std::wstring_view TextAfterProgram(std::wstring_view command_line);

// When `*text` begins with the token `name` + value (`name` ends with its
// "="; the whole token in double quotes when the value holds a blank), the
// value, with `*text` moved past the token and its blanks. Otherwise nothing,
// and `*text` unchanged.
std::optional<std::wstring> TakeLeadingOption(std::wstring_view name,
                                              std::wstring_view* text);

// `text` without the line breaks and blanks at its end; a command line
// written into a file usually ends with one.
std::wstring_view TrimLineEnd(std::wstring_view text);

}  // namespace installer

#endif  // INSTALLER_SETUP_DEMO_CHILD_COMMAND_LINE_H_
