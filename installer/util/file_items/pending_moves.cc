#include "installer/util/file_items/pending_moves.h"

#include <algorithm>
#include <utility>

#include "kit/byte_cursor.h"

namespace installer {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool ParsePendingMoves(const uint8_t* data, size_t size,
                       std::vector<PendingMove>* moves) {
  if (size < 4) return true;
  // Whole units only: an odd last byte is no part of the data.
  const kit::ConstByteRange units(data, size / 2 * 2);
  // Every string ends with a NUL, and the closing empty string is one more, so
  // the last two units are NULs.
  if (!std::ranges::all_of(units.last(4), [](uint8_t b) { return b == 0; }))
    return false;
  kit::ByteCursor cursor(units);
  auto read_string = [&cursor] {
    std::wstring text;
    for (uint16_t unit = 0; cursor.ReadValue(&unit) && unit != 0;)
      text.push_back(static_cast<wchar_t>(unit));
    return text;
  };
  while (!cursor.empty()) {
    std::wstring source = read_string();
    if (cursor.empty()) break;
    std::wstring destination = read_string();
    moves->push_back({std::move(source), std::move(destination)});
  }
  return true;
}

std::vector<uint8_t> BuildPendingMovesValue(
    const std::vector<PendingMove>& moves) {
  std::vector<uint8_t> data;
  auto append = [&data](std::wstring_view text) {
    for (wchar_t c : text) {
      data.push_back(static_cast<uint8_t>(c & 0xFF));
      data.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    data.push_back(0);
    data.push_back(0);
  };
  for (const PendingMove& move : moves) {
    append(move.source);
    append(move.destination);
  }
  append({});
  return data;
}

std::wstring_view StripPendingMovePrefixes(std::wstring_view source) {
  if (source.size() >= 2 && source[0] == L'*' && source[1] >= L'0' &&
      source[1] <= L'9') {
    source.remove_prefix(2);
  }
  constexpr std::wstring_view kNtPrefix = L"\\??\\";
  if (source.substr(0, kNtPrefix.size()) == kNtPrefix)
    source.remove_prefix(kNtPrefix.size());
  return source;
}

bool EndsAtPathBoundary(std::wstring_view path, size_t prefix_length) {
  if (prefix_length >= path.size()) return prefix_length == path.size();
  return IsSeparator(path[prefix_length]) ||
         (prefix_length > 0 && IsSeparator(path[prefix_length - 1]));
}

}  // namespace installer
