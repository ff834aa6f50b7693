#ifndef INSTALLER_LAUNCHLING_BOUNDED_TEXT_H_
#define INSTALLER_LAUNCHLING_BOUNDED_TEXT_H_

// Text operations on fixed wide buffers for a program without a run-time
// library: they never write past a buffer and fail as a whole instead of
// truncating. A buffer size counts characters, the terminating NUL included. A
// missing (null) text reads as empty.

#include <stddef.h>

namespace launchling {

// The length of `text` read from a buffer of `size` characters: 0 for a missing
// text or a size below 2, at most `size` - 1.
size_t BoundedLength(const wchar_t* text, size_t size);

// Copies `text` into `buffer`. When it does not fit, `buffer` is left empty
// (when it has room for that) and the copy fails.
bool BoundedCopy(wchar_t* buffer, size_t size, const wchar_t* text);

// Appends `text` to the text in `buffer`. When the result does not fit, the
// buffer is left as it was and the append fails.
bool BoundedAppend(wchar_t* buffer, size_t size, const wchar_t* text);

// Prefix, suffix and substring tests; ASCII letters compare without case,
// everything else exactly. A missing or empty needle is always contained.
bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix);
bool EndsWithNoCase(const wchar_t* text, const wchar_t* suffix);
bool ContainsNoCase(const wchar_t* text, const wchar_t* needle);

// The position just after the last backslash of `path`, or `path` itself when
// it has none.
const wchar_t* AfterLastBackslash(const wchar_t* path);

// Writes `count` bytes as upper-case hexadecimal digits, two per byte, high
// nibble first, followed by a NUL. Fails, leaving `buffer` empty, when the
// digits and the NUL do not fit.
bool HexEncode(const unsigned char* bytes, size_t count, wchar_t* buffer,
               size_t size);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_BOUNDED_TEXT_H_
