#include "vpn/common/testing/call_journal_win.h"

#include <filesystem>
#include <fstream>

#include "kit/win/owned_handle.h"

namespace vpn::test_support {

void CallJournal::Append(std::string_view line) const {
  // Append-only access makes every write land at the end, whoever else
  // writes meanwhile.
  const kit::OwnedHandle file(
      ::CreateFileW(path_.value().c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return;
  const std::string text =
      std::to_string(::GetCurrentProcessId()) + " " + std::string(line) + "\n";
  DWORD written = 0;
  ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::vector<std::string> ReadCallJournal(const kit::PathName& path,
                                         DWORD process_id) {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::path(path.value()));
  const std::string prefix = std::to_string(process_id) + " ";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

}  // namespace vpn::test_support
