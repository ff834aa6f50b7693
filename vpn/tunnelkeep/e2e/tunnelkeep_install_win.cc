#include "vpn/tunnelkeep/e2e/tunnelkeep_install_win.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "vpn/common/testing/call_journal_win.h"

namespace vpn::test_support {

TunnelkeepInstall::TunnelkeepInstall(const kit::PathName& composition,
                                     const std::wstring& version)
    : program_dir_(
          scratch_.Append(version).Append(L"OrvaneVpnWireguardService")) {
  std::error_code error;
  std::filesystem::create_directories(
      std::filesystem::path(program_dir_.value()), error);
  copied_ = !error;
  for (const wchar_t* name : {L"tunnelkeep.exe", L"tunnel.dll"}) {
    copied_ = copied_ &&
              ::CopyFileW(composition.DirName().Append(name).value().c_str(),
                          program_dir_.Append(name).value().c_str(), TRUE);
  }
}

TunnelkeepInstall::~TunnelkeepInstall() = default;

kit::PathName TunnelkeepInstall::program() const {
  return program_dir_.Append(L"tunnelkeep.exe");
}

std::vector<JournalLine> TunnelkeepInstall::Journal() const {
  std::vector<JournalLine> lines;
  std::ifstream in(
      std::filesystem::path(program_dir_.Append(kCallJournalName).value()));
  for (std::string line; std::getline(in, line);) {
    // Read while other processes append to it: a line that does not open
    // with a process id is no record (a CI run once met one), so it is
    // skipped rather than ending the test with an exception.
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
    DWORD process_id = 0;
    const auto [end, error] =
        std::from_chars(line.data(), line.data() + blank, process_id);
    if (error != std::errc() || end != line.data() + blank) continue;
    lines.push_back({process_id, line.substr(blank + 1)});
  }
  return lines;
}

std::vector<JournalLine> TunnelkeepInstall::JournalOnceItHas(
    const std::string& prefix, DWORD process_id) const {
  constexpr int kPolls = 1000;
  std::vector<JournalLine> lines;
  for (int poll = 0; poll < kPolls; ++poll) {
    lines = Journal();
    for (const JournalLine& line : lines) {
      if ((process_id == 0 || line.process_id == process_id) &&
          line.text.starts_with(prefix)) {
        return lines;
      }
    }
    ::Sleep(10);
  }
  return lines;
}

}  // namespace vpn::test_support
