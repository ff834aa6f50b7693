#ifndef INSTALLER_LAUNCHLING_SETUP_COMMAND_LINE_H_
#define INSTALLER_LAUNCHLING_SETUP_COMMAND_LINE_H_

// The command lines `launchling` writes for `setup` and for the previously
// installed `setup`, and the referral code it reads from the name under which
// it was downloaded. Text only, into fixed buffers: every append fails as a
// whole, leaving the buffer as it was.

#include <stddef.h>

namespace launchling {

// The longest referral code, in characters.
inline constexpr size_t kReferralCodeMaxLength = 127;

// Appends ` --name="value"` to the text in `buffer` of `size` characters.
bool AppendQuotedSwitch(wchar_t* buffer, size_t size, const wchar_t* name,
                        const wchar_t* value);

// Appends the arguments of the raw command line `raw` (its program token
// skipped: a quoted one up to its closing quote, else up to the first blank or
// tab) verbatim, with one blank put before them when they follow a closing
// quote directly. Nothing is appended when no argument follows or a quoted
// program token is not closed. False, with `buffer` unchanged, when the
// arguments do not fit: a command line without them would let `setup` install
// at another level or channel than the one recorded here.
bool AppendOwnArguments(const wchar_t* raw, wchar_t* buffer, size_t size);

// The referral code carried by the file name of `stub_path`, into `code` of
// `size` characters: with its extension, a download counter such as " (2)" and
// trailing blanks removed, either the six characters after the name's last "-"
// when they are three ASCII letters then three ASCII digits (letters in upper
// case), or the two words after its second-to-last "-" when both are ASCII
// letters alone ("spring-deal"). False, with `code` empty, otherwise.
bool ReferralCodeFromStubName(const wchar_t* stub_path, wchar_t* code,
                              size_t size);

// What `setup`'s command line names; `previous_version` and `referral_code`
// are left out when null or empty.
struct SetupCommandLineParts {
  const wchar_t* setup_path = nullptr;
  const wchar_t* own_path = nullptr;
  const wchar_t* archive_name = nullptr;
  const wchar_t* archive_type = nullptr;
  const wchar_t* raw_command_line = nullptr;
  const wchar_t* previous_version = nullptr;
  const wchar_t* referral_code = nullptr;
};

// `setup`'s command line: its quoted path, "launch-ling-path",
// "archive-resource-name" and "archive-resource-type", `launchling`'s own
// arguments, then "previous-version" and "orvane-referral-code". False, with
// `buffer` empty, when anything but the referral switch does not fit; that one
// is left out whole when it does not.
bool BuildSetupCommandLine(const SetupCommandLineParts& parts, wchar_t* buffer,
                           size_t size);

// The previous `setup`'s command line: its quoted path, "update-setup-exe" and
// "new-setup-exe", then `launchling`'s own arguments. False, with `buffer`
// empty, when it does not fit.
bool BuildPatchCommandLine(const wchar_t* previous_setup_path,
                           const wchar_t* patch_path,
                           const wchar_t* new_setup_path,
                           const wchar_t* raw_command_line, wchar_t* buffer,
                           size_t size);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_SETUP_COMMAND_LINE_H_
