#include "installer/launchling/setup_command_line.h"

#include <initializer_list>

#include "installer/launchling/bounded_text.h"

namespace launchling {
namespace {

// The stub path's file name is read into this many characters.
constexpr size_t kNameChars = 260;

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Appends every text of `pieces` or, when they do not all fit, none of them.
bool AppendAll(wchar_t* buffer, size_t size,
               std::initializer_list<const wchar_t*> pieces) {
  if (!buffer || size == 0) return false;
  const size_t length = BoundedLength(buffer, size);
  if (buffer[length] != L'\0') return false;
  for (const wchar_t* piece : pieces) {
    if (!BoundedAppend(buffer, size, piece)) {
      buffer[length] = L'\0';
      return false;
    }
  }
  return true;
}

// Empties `buffer` and fails: a command line is written whole or not at all.
bool Abandon(wchar_t* buffer) {
  buffer[0] = L'\0';
  return false;
}

// The two words after the second-to-last "-" of `name` (`length` characters)
// when both are ASCII letters alone; null otherwise.
const wchar_t* TwoWordCode(const wchar_t* name, size_t length) {
  size_t dashes_seen = 0;
  for (size_t i = length; i > 0; --i) {
    if (name[i - 1] != L'-' || ++dashes_seen < 2) continue;
    for (size_t j = i; j < length; ++j) {
      if (name[j] != L'-' && !IsAsciiLetter(name[j])) return nullptr;
    }
    return name + i;
  }
  return nullptr;
}

// The letters-then-digits code after the last "-" of `name`, upper-cased into
// `code` (7 characters at least); false when there is none.
bool LetterDigitCode(const wchar_t* name, size_t length, wchar_t* code) {
  size_t dash = length;
  while (dash > 0 && name[dash - 1] != L'-') --dash;
  if (dash == 0 || length - dash != 6) return false;
  const wchar_t* tail = name + dash;
  for (size_t i = 0; i < 6; ++i) {
    if (i < 3 ? !IsAsciiLetter(tail[i]) : !IsAsciiDigit(tail[i])) return false;
  }
  for (size_t i = 0; i < 6; ++i) {
    code[i] = tail[i] >= L'a' && tail[i] <= L'z' ? tail[i] - 32 : tail[i];
  }
  code[6] = L'\0';
  return true;
}

}  // namespace

bool AppendQuotedSwitch(wchar_t* buffer, size_t size, const wchar_t* name,
                        const wchar_t* value) {
  return AppendAll(buffer, size, {L" --", name, L"=\"", value, L"\""});
}

bool AppendOwnArguments(const wchar_t* raw, wchar_t* buffer, size_t size) {
  if (!raw) return true;
  const wchar_t* rest = raw;
  if (*rest == L'"') {
    ++rest;
    while (*rest && *rest != L'"') ++rest;
    if (!*rest) return true;
    ++rest;
  } else {
    while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
  }
  if (!*rest) return true;
  if (*rest == L' ' || *rest == L'\t') return AppendAll(buffer, size, {rest});
  return AppendAll(buffer, size, {L" ", rest});
}

bool ReferralCodeFromStubName(const wchar_t* stub_path, wchar_t* code,
                              size_t size) {
  if (!code || size == 0) return false;
  code[0] = L'\0';
  wchar_t name[kNameChars];
  if (!BoundedCopy(name, kNameChars, AfterLastBackslash(stub_path))) {
    return false;
  }
  size_t length = BoundedLength(name, kNameChars);
  for (size_t i = length; i > 0; --i) {
    if (name[i - 1] == L'.') {
      length = i - 1;
      break;
    }
  }
  // A download counter: "(", digits or none, ")".
  if (length > 0 && name[length - 1] == L')') {
    size_t open = length - 1;
    while (open > 0 && IsAsciiDigit(name[open - 1])) --open;
    if (open > 0 && name[open - 1] == L'(') length = open - 1;
  }
  while (length > 0 && name[length - 1] == L' ') --length;
  if (length == 0) return false;
  name[length] = L'\0';

  wchar_t letters_digits[7];
  if (LetterDigitCode(name, length, letters_digits)) {
    return BoundedCopy(code, size, letters_digits);
  }
  const wchar_t* words = TwoWordCode(name, length);
  if (!words ||
      static_cast<size_t>(name + length - words) > kReferralCodeMaxLength) {
    return false;
  }
  return BoundedCopy(code, size, words);
}

bool BuildSetupCommandLine(const SetupCommandLineParts& parts, wchar_t* buffer,
                           size_t size) {
  if (!buffer || size == 0) return false;
  buffer[0] = L'\0';
  if (!AppendAll(buffer, size, {L"\"", parts.setup_path, L"\""}) ||
      !AppendQuotedSwitch(buffer, size, L"launch-ling-path", parts.own_path) ||
      !AppendQuotedSwitch(buffer, size, L"archive-resource-name",
                          parts.archive_name) ||
      !AppendQuotedSwitch(buffer, size, L"archive-resource-type",
                          parts.archive_type) ||
      !AppendOwnArguments(parts.raw_command_line, buffer, size)) {
    return Abandon(buffer);
  }
  if (parts.previous_version && parts.previous_version[0] &&
      !AppendQuotedSwitch(buffer, size, L"previous-version",
                          parts.previous_version)) {
    return Abandon(buffer);
  }
  // The referral code is a courtesy to the promotion: without room for it
  // the install goes on without it.
  if (parts.referral_code && parts.referral_code[0]) {
    AppendQuotedSwitch(buffer, size, L"orvane-referral-code",
                       parts.referral_code);
  }
  return true;
}

bool BuildPatchCommandLine(const wchar_t* previous_setup_path,
                           const wchar_t* patch_path,
                           const wchar_t* new_setup_path,
                           const wchar_t* raw_command_line, wchar_t* buffer,
                           size_t size) {
  if (!buffer || size == 0) return false;
  buffer[0] = L'\0';
  if (!AppendAll(buffer, size, {L"\"", previous_setup_path, L"\""}) ||
      !AppendQuotedSwitch(buffer, size, L"update-setup-exe", patch_path) ||
      !AppendQuotedSwitch(buffer, size, L"new-setup-exe", new_setup_path) ||
      !AppendOwnArguments(raw_command_line, buffer, size)) {
    return Abandon(buffer);
  }
  return true;
}

}  // namespace launchling
