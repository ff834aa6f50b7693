#ifndef VPN_COMMON_TESTING_CALL_JOURNAL_WIN_H_
#define VPN_COMMON_TESTING_CALL_JOURNAL_WIN_H_

// Test support: the journal of the calls a test composition of a VPN
// program makes to the facilities it fakes. A program started by the
// service manager or in another session inherits nothing of a test's
// environment, so the journal is a file the program finds by itself, beside
// it; programs started side by side share it, each line carrying the
// writer's process id.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/path_name.h"

namespace vpn::test_support {

// The journal's name in the program's directory.
inline constexpr wchar_t kCallJournalName[] = L"journal.txt";

class CallJournal {
 public:
  explicit CallJournal(kit::PathName path) : path_(std::move(path)) {}

  // Appends "<process id> <line>" and a line break in one write to the end
  // of the file (made when missing), so that the lines of processes writing
  // at once never mix.
  void Append(std::string_view line) const;

 private:
  const kit::PathName path_;
};

// The lines process `process_id` appended to the journal at `path`, without
// the id, oldest first; none when there is no journal.
std::vector<std::string> ReadCallJournal(const kit::PathName& path,
                                         DWORD process_id);

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_CALL_JOURNAL_WIN_H_
