// The "connect" role end to end: the test composition run by the service
// manager as the channel's tunnel service, with the stand-in tunnel library
// beside it.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/testing/scratch_dir.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/service/config_file_win.h"

namespace vpn {
namespace {

using Lines = std::vector<std::string>;

// Key-shaped values that are no keys.
constexpr char kTestPrivateKey[] =
    "a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZXk=";
constexpr char kTestServerKey[] =
    "a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=";

class TunnelConnectProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    std::filesystem::create_directories(
        std::filesystem::path(program_dir().value()));
    std::filesystem::create_directories(
        std::filesystem::path(config_path().DirName().value()));
    const kit::PathName built(KESTRAV_TUNNELKEEP_COMPOSITION);
    for (const wchar_t* name : {L"tunnelkeep.exe", L"tunnel.dll"}) {
      ASSERT_TRUE(::CopyFileW(built.DirName().Append(name).value().c_str(),
                              program_dir().Append(name).value().c_str(),
                              TRUE));
    }
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  kit::PathName program_dir() const { return scratch_.Append(L"program"); }
  kit::PathName config_path() const {
    return scratch_.Append(L"config\\wireguard.orvane.conf");
  }
  // The journal lines of every process of the program, in order.
  Lines Journal() const {
    Lines lines;
    std::ifstream in(std::filesystem::path(
        program_dir().Append(test_support::kCallJournalName).value()));
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
  size_t Find(const Lines& lines, const std::string& prefix) const {
    return std::find_if(lines.begin(), lines.end(),
                        [&prefix](const std::string& line) {
                          return line.rfind(prefix, 0) == 0;
                        }) -
           lines.begin();
  }
  // The journal once it holds a line starting with `prefix`: at most 10 s.
  Lines JournalOnceItHas(const std::string& prefix) const {
    Lines lines = Journal();
    for (int poll = 0; poll < 1000 && Find(lines, prefix) == lines.size();
         ++poll) {
      ::Sleep(10);
      lines = Journal();
    }
    return lines;
  }

  // The tunnel service's real name.
  test_support::VpnNamesLock names_lock_;
  kit::test_support::ScratchDir scratch_;
};

TEST_F(TunnelConnectProgramTest,
       ASplitTunnelRunsBehindItsFirewallUntilStopped) {
  const std::string config = *CreateWireguardConfig(
      kTestPrivateKey, kTestServerKey, "de1.orvanevpn.com", "10.8.0.2", true);
  ASSERT_TRUE(WriteConfigFile(config_path(), config));
  kit::test_support::ScopedTestService service(
      program_dir().Append(L"tunnelkeep.exe").value(),
      GetWireguardTunnelServiceName(),
      L"--connect=\"" + config_path().value() + L"\"");
  ASSERT_TRUE(service.installed());
  ASSERT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));

  const Lines running = JournalOnceItHas("wfp filter Permit tunnel interface");
  ASSERT_TRUE(service.Stop());
  ASSERT_TRUE(service.WaitFor(SERVICE_STOPPED));
  const Lines lines = JournalOnceItHas("connect exit ");

  // The kill switch was in force before the library was called, and let the
  // announced adapter through once it came.
  const size_t block_all = Find(lines, "wfp filter Block all");
  const size_t called = Find(lines, "tunnel.dll config ");
  const size_t adapter = Find(lines, "tunnel.dll adapter ");
  const size_t permit = Find(lines, "wfp filter Permit tunnel interface");
  ASSERT_LT(called, lines.size()) << ::testing::PrintToString(lines);
  EXPECT_LT(block_all, called);
  EXPECT_LT(adapter, permit);
  EXPECT_LT(permit, lines.size()) << ::testing::PrintToString(running);
  // The library ran a private copy under "tunnel" beside the given file,
  // which is gone with the run.
  const std::string tunnel_dir =
      kit::WideToUTF8(config_path().DirName().Append(L"tunnel").value());
  EXPECT_EQ(lines[called].rfind("tunnel.dll config " + tunnel_dir + "\\", 0),
            0u)
      << lines[called];
  EXPECT_LT(Find(lines, "connect exit 0"), lines.size());
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(tunnel_dir)));
}

}  // namespace
}  // namespace vpn
