#include "installer/launchling/bounded_text.h"

namespace launchling {
namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; }

size_t TextLength(const wchar_t* text) {
  size_t length = 0;
  if (text) {
    while (text[length]) ++length;
  }
  return length;
}

// True when the first `count` characters of `a` and `b` agree without case.
bool EqualNoCase(const wchar_t* a, const wchar_t* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Copies `text` to `destination` when it fits in `room` characters with its
// NUL; leaves `destination` untouched otherwise.
bool CopyIfItFits(wchar_t* destination, size_t room, const wchar_t* text) {
  if (!text) text = L"";
  size_t length = 0;
  while (text[length]) {
    if (++length >= room) return false;
  }
  if (room == 0) return false;
  for (size_t i = 0; i <= length; ++i) destination[i] = text[i];
  return true;
}

}  // namespace

size_t BoundedLength(const wchar_t* text, size_t size) {
  if (!text || size < 2) return 0;
  size_t length = 0;
  while (length < size - 1 && text[length]) ++length;
  return length;
}

bool BoundedCopy(wchar_t* buffer, size_t size, const wchar_t* text) {
  if (!buffer || size == 0) return false;
  if (CopyIfItFits(buffer, size, text)) return true;
  buffer[0] = L'\0';
  return false;
}

bool BoundedAppend(wchar_t* buffer, size_t size, const wchar_t* text) {
  if (!buffer || size == 0) return false;
  const size_t length = BoundedLength(buffer, size);
  if (buffer[length] != L'\0') return false;  // No terminated text to extend.
  return CopyIfItFits(buffer + length, size - length, text);
}

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
  const size_t prefix_length = TextLength(prefix);
  return TextLength(text) >= prefix_length &&
         EqualNoCase(text, prefix, prefix_length);
}

bool EndsWithNoCase(const wchar_t* text, const wchar_t* suffix) {
  const size_t text_length = TextLength(text);
  const size_t suffix_length = TextLength(suffix);
  return text_length >= suffix_length &&
         EqualNoCase(text + text_length - suffix_length, suffix, suffix_length);
}

bool ContainsNoCase(const wchar_t* text, const wchar_t* needle) {
  const size_t text_length = TextLength(text);
  const size_t needle_length = TextLength(needle);
  if (needle_length == 0) return true;
  for (size_t start = 0; start + needle_length <= text_length; ++start) {
    if (EqualNoCase(text + start, needle, needle_length)) return true;
  }
  return false;
}

const wchar_t* AfterLastBackslash(const wchar_t* path) {
  const wchar_t* after = path;
  for (const wchar_t* c = path; c && *c; ++c) {
    if (*c == L'\\') after = c + 1;
  }
  return after;
}

bool HexEncode(const unsigned char* bytes, size_t count, wchar_t* buffer,
               size_t size) {
  if (!buffer || size == 0) return false;
  if (count > (size - 1) / 2) {  // The digits and the NUL must fit.
    buffer[0] = L'\0';
    return false;
  }
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    buffer[2 * i] = kDigits[bytes[i] >> 4];
    buffer[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  buffer[2 * count] = L'\0';
  return true;
}

}  // namespace launchling
