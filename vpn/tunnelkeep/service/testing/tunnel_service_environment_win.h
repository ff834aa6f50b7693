#ifndef VPN_TUNNELKEEP_SERVICE_TESTING_TUNNEL_SERVICE_ENVIRONMENT_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TESTING_TUNNEL_SERVICE_ENVIRONMENT_WIN_H_

// Test support: what the tunnel service's installation meets, made the
// test's own. The channel's real storage key (under the VPN names lock,
// emptied before and after), a scratch folder holding the process's temporary
// directory and the tunnel program's directory, access-control lists that
// record (Wine keeps none and names its own user as every owner), one
// signed-in user whose session records what is started in it, and every log
// line kept.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/encoding/base64.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/path_acl.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/session_launch_api_win.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/wireguard_config.h"

namespace vpn::test_support {

// Key-shaped values that are no keys; the configuration of the tests.
inline constexpr char kTestPrivateKey[] =
    "a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZXk=";
inline constexpr char kTestServerKey[] =
    "a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=";

inline std::string TestConfig(bool allow_lan_traffic) {
  return *CreateWireguardConfig(kTestPrivateKey, kTestServerKey,
                                "de1.orvanevpn.com", "10.8.0.2",
                                allow_lan_traffic);
}

// The transfer form of `text`.
inline std::wstring EncodeConfig(std::string_view text) {
  return kit::ASCIIToWide(kit::Base64Encode(
      {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

class TunnelServiceEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    RemoveStorage();
    ASSERT_TRUE(::CreateDirectoryW(temp_dir().value().c_str(), nullptr));
    sessions_.AddProcess(
        {.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});
  }
  void TearDown() override {
    RemoveStorage();
    install_modes::SetInstallDetails(nullptr);
  }

  static void RemoveStorage() {
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetVpnStorageKeyPath());
  }

  // The names in `dir`, as FindFirstFileW lists them; none when it is
  // missing.
  static std::vector<std::wstring> NamesIn(const kit::PathName& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(dir.Append(L"*").value().c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
  }

  // The machine's "tunnel_launches_counter"; none when it is missing.
  static std::optional<DWORD> LaunchesCounter() {
    kit::RegistryKey key;
    DWORD count = 0;
    if (key.Open(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath(),
                 KEY_QUERY_VALUE | KEY_WOW64_64KEY) != ERROR_SUCCESS ||
        key.ReadDwordValue(L"tunnel_launches_counter", &count) !=
            ERROR_SUCCESS) {
      return std::nullopt;
    }
    return count;
  }

  kit::PathName temp_dir() const { return scratch_.Append(L"temp"); }
  // Where the tunnel program runs from: a blank in it, as under
  // "Program Files".
  kit::PathName program_dir() const { return scratch_.Append(L"Tunnel Dir"); }
  kit::PathName config_tree() const { return temp_dir().Append(L"OrvaneVpn"); }

  VpnNamesLock names_lock_;
  kit::test_support::ScratchDir scratch_;
  kit::test_support::FakePathAcl acl_;
  FakeSessionLaunchApi sessions_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};

 private:
  kit::ScopedPathAclOverride use_acl_{&acl_};
  ScopedSessionLaunchApiOverride use_sessions_{&sessions_};
  kit::ScopedPathOverride temp_{kit::GetPathLookup(), kit::PATH_TEMP_DIR,
                                temp_dir()};
  kit::ScopedPathOverride program_{kit::GetPathLookup(), kit::PATH_PROGRAM_DIR,
                                   program_dir()};
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_SERVICE_TESTING_TUNNEL_SERVICE_ENVIRONMENT_WIN_H_
