#ifndef INSTALLER_UTIL_SHELL_PROTOCOL_LIST_H_
#define INSTALLER_UTIL_SHELL_PROTOCOL_LIST_H_

// The text form in which a list of URL protocols and the ProgIds that handle
// them travels on setup's command line ("http:ProgA,https:ProgB"), read and
// written. Platform-free: the text comes from outside.

#include <optional>
#include <string>
#include <string_view>

#include "installer/util/registration/registration_entry.h"

namespace installer {

// The pairs of `text`, sorted by protocol, the first ProgId given for a
// protocol winning. The text is split at ","; blanks around a piece and empty
// pieces are dropped; a piece is the protocol, ":" (or a run of them) and the
// ProgId. Protocols become registry key names, so every protocol must be a
// URL scheme (IsUrlScheme). Absent,
// with an ERROR line naming the piece, when a piece is not of that form or
// when no piece remains.
std::optional<ProtocolMap> SplitKeyValuePairList(std::wstring_view text);

// An ASCII letter followed by ASCII letters, digits, "+", "-" or ".": a
// scheme of RFC 3986, which can name a class key and nothing beyond it.
bool IsUrlScheme(std::wstring_view text);

// The pairs of `protocols` in map order, each as protocol ":" ProgId, joined
// with ","; what SplitKeyValuePairList reads back.
std::wstring ProtocolListText(const ProtocolMap& protocols);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_PROTOCOL_LIST_H_
