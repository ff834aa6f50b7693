#include "installer/util/file_items/pending_moves.h"

namespace installer {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool ParsePendingMoves(const uint8_t* data, size_t size,
                       std::vector<PendingMove>* moves) {
  const size_t units = size / 2;
  if (size < 4) return true;
  auto unit = [data](size_t index) -> wchar_t {
    return static_cast<wchar_t>(data[2 * index] | (data[2 * index + 1] << 8));
  };
  if (unit(units - 1) != 0 || unit(units - 2) != 0) return false;
  // Every string ends with a NUL: the data itself ends with one.
  auto read_string = [&](size_t* position) {
    std::wstring text;
    while (unit(*position) != 0) text.push_back(unit((*position)++));
    ++*position;
    return text;
  };
  size_t position = 0;
  while (position < units) {
    std::wstring source = read_string(&position);
    if (position >= units) break;
    std::wstring destination = read_string(&position);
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
