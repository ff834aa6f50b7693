#include "vpn/tunnelkeep/service/tunnel_library_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/testing/stand_in_tunnel_library.h"

namespace vpn {
namespace {

// Wine's dispatcher first tries the control pipe of the latest service start
// in the prefix, named under HKLM: the pipe of a service still running makes
// it wait, and a start pending in another test would be taken. With HKLM
// pointed at an empty key of the test's own it finds none and fails at once,
// as Windows' does outside the service manager.
class ScopedMachineRootOfOurOwn {
 public:
  explicit ScopedMachineRootOfOurOwn(const std::wstring& path) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    overridden_ = root_ && ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, root_) ==
                               ERROR_SUCCESS;
  }
  ~ScopedMachineRootOfOurOwn() {
    if (overridden_) ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (root_) ::RegCloseKey(root_);
  }
  bool overridden() const { return overridden_; }

 private:
  HKEY root_ = nullptr;
  bool overridden_ = false;
};

// The stand-in, put where a program's directory would hold the library, so
// that its journal is the test's own.
class TunnelLibraryTest : public ::testing::Test {
 protected:
  void PlaceLibrary(const wchar_t* source) {
    ASSERT_TRUE(::CopyFileW(
        source, dir().Append(kTunnelLibraryFileName).value().c_str(), TRUE));
  }
  const kit::PathName& dir() const { return scratch_.path(); }
  // Without the moment of each call.
  std::vector<std::string> Journal() const {
    std::vector<std::string> lines = test_support::ReadCallJournal(
        dir().Append(test_support::kCallJournalName), ::GetCurrentProcessId());
    std::erase_if(lines, [](const std::string& line) {
      return line.starts_with("tunnel.dll called ");
    });
    return lines;
  }

  kit::test_support::ScratchDir scratch_;
  const kit::test_support::ScopedTestRegistryKey registry_{L"vpn"};
};

TEST_F(TunnelLibraryTest, TheStandInEndsAtOnceOutsideTheServiceManager) {
  PlaceLibrary(KESTRAV_STAND_IN_TUNNEL);
  const kit::PathName config = dir().Append(L"1234.orvane.conf");
  ASSERT_TRUE(WriteConfigFile(config, "[Interface]\nAddress = 10.8.0.2\n"));
  DWORD error = 0;
  const auto library = LoadTunnelLibrary(dir(), &error);
  ASSERT_NE(library, nullptr) << error;

  {
    const ScopedMachineRootOfOurOwn root(registry_.path());
    ASSERT_TRUE(root.overridden());
    EXPECT_FALSE(library->RunTunnelService(config.value().c_str()));
    EXPECT_EQ(::GetLastError(),
              static_cast<DWORD>(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT));
  }
  const std::string path(config.value().begin(), config.value().end());
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"tunnel.dll config " + path,
                                      "tunnel.dll text [Interface]\\nAddress = "
                                      "10.8.0.2\\n"}));
}

TEST_F(TunnelLibraryTest, TheStandInFailsAnUnreadableOrMarkedConfiguration) {
  PlaceLibrary(KESTRAV_STAND_IN_TUNNEL);
  const kit::PathName marked = dir().Append(L"marked.conf");
  ASSERT_TRUE(WriteConfigFile(
      marked, std::string(test_support::kStandInFailureMarker) + "\n"));
  DWORD error = 0;
  const auto library = LoadTunnelLibrary(dir(), &error);
  ASSERT_NE(library, nullptr) << error;
  for (const kit::PathName& config : {marked, dir().Append(L"missing.conf")}) {
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(library->RunTunnelService(config.value().c_str()));
    EXPECT_NE(::GetLastError(),
              static_cast<DWORD>(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT));
  }
}

TEST_F(TunnelLibraryTest, AMissingLibraryOrExportGivesItsError) {
  DWORD error = 0;
  EXPECT_EQ(LoadTunnelLibrary(dir(), &error), nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  PlaceLibrary(KESTRAV_LIBRARY_WITHOUT_EXPORT);
  EXPECT_EQ(LoadTunnelLibrary(dir(), &error), nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

}  // namespace
}  // namespace vpn
