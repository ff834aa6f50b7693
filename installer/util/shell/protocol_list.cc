#include "installer/util/shell/protocol_list.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

namespace {

constexpr char kWhitespace[] = " \t\n\v\f\r";

std::string_view TrimWhitespace(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The piece as one log line: control characters could forge lines.
std::string Printable(std::string_view piece) {
  std::string text;
  for (const char c : piece) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      text.append(escaped);
    } else {
      text.push_back(c);
    }
  }
  return text;
}

// The reason `piece` is not protocol ":" ProgId, or null when it is; fills
// `pair` when it is.
const char* ParsePiece(std::string_view piece,
                       std::pair<std::string_view, std::string_view>* pair) {
  const size_t colon = piece.find(':');
  if (colon == std::string_view::npos) return "has no \":\"";
  const std::string_view protocol = piece.substr(0, colon);
  const size_t value_start = piece.find_first_not_of(':', colon);
  const std::string_view prog_id = value_start == std::string_view::npos
                                       ? std::string_view()
                                       : piece.substr(value_start);
  if (protocol.empty()) return "has no protocol";
  if (!IsUrlScheme(kit::UTF8ToWide(protocol))) {
    return "names a protocol that is no URL scheme";
  }
  if (prog_id.empty()) return "has no ProgId";
  *pair = {protocol, prog_id};
  return nullptr;
}

}  // namespace

bool IsUrlScheme(std::wstring_view text) {
  if (text.empty() || !IsAsciiLetter(text.front())) return false;
  for (const wchar_t c : text) {
    if (!IsAsciiLetter(c) && !(c >= L'0' && c <= L'9') && c != L'+' &&
        c != L'-' && c != L'.') {
      return false;
    }
  }
  return true;
}

std::optional<ProtocolMap> SplitKeyValuePairList(std::wstring_view text) {
  const std::string utf8 = kit::WideToUTF8(text);
  const std::string_view rest(utf8);
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(',', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view piece =
        TrimWhitespace(rest.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    std::pair<std::string_view, std::string_view> pair;
    if (const char* fault = ParsePiece(piece, &pair)) {
      LOG(ERROR) << "The protocol list piece \"" << Printable(piece) << "\" "
                 << fault;
      return std::nullopt;
    }
    pairs.push_back(pair);
  }
  if (pairs.empty()) {
    LOG(ERROR) << "The protocol list \"" << Printable(utf8)
               << "\" holds no protocol";
    return std::nullopt;
  }
  // The map sorts by UTF-16 unit and keeps the first pair of equal keys,
  // which is what a stable sort followed by dropping repeats gives.
  ProtocolMap protocols;
  for (const auto& [protocol, prog_id] : pairs) {
    protocols.emplace(kit::UTF8ToWide(protocol), kit::UTF8ToWide(prog_id));
  }
  return protocols;
}

std::wstring ProtocolListText(const ProtocolMap& protocols) {
  std::wstring text;
  for (const auto& [protocol, prog_id] : protocols) {
    if (!text.empty()) text.push_back(L',');
    text.append(protocol).append(L":").append(prog_id);
  }
  return text;
}

}  // namespace installer
