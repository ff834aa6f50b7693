// The whole WireGuard road of tunnelkeep under Wine's own COM and Service
// Control Manager: a client program apart from the test calls the manager,
// COM starts the manager service (the test composition, installed as setup
// installs it), which creates and starts the tunnel service running the
// composition with "connect" and the stand-in tunnel library. Only what Wine
// lacks is faked, and the composition journals it with each writer's process
// id.

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/com/com_init_scope_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/testing/vpn_program_run_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/e2e/manager_service_win.h"
#include "vpn/tunnelkeep/e2e/tunnelkeep_install_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn {
namespace {

using test_support::JournalLine;
using Lines = std::vector<std::string>;

// Key-shaped values that are no keys.
constexpr char kPrivateKey[] = "a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZXk=";
constexpr char kServerKey[] = "a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=";
constexpr char kAddress[] = "10.8.0.2";
constexpr char kEndpoint[] = "de1.orvanevpn.com";

constexpr char kOk[] = "00000000 0";
constexpr char kInvalidArg[] = "80070057 0";
// Before each client call's reply: Wine refuses every proxy blanket.
constexpr char kBlanket[] = "blanket 80004001";

// A string for the client's case file, unit by unit.
std::string Recipe(std::u16string_view units) {
  std::string recipe = "hex:";
  for (const char16_t unit : units) {
    char hex[8];
    std::snprintf(hex, sizeof(hex), "%04x", static_cast<unsigned>(unit));
    recipe += hex;
  }
  return recipe;
}
std::string Recipe(std::string_view ascii) {
  return Recipe(std::u16string(ascii.begin(), ascii.end()));
}
// A literal whole, NULs in it too.
template <size_t N>
std::string Recipe(const char16_t (&units)[N]) {
  return Recipe(std::u16string_view(units, N - 1));
}

// "enable2" with the four strings and the allow-LAN flag.
std::string Enable2(const std::string& public_key,
                    const std::string& private_key, const std::string& address,
                    const std::string& endpoint, bool allow_lan) {
  return "enable2 " + public_key + " " + private_key + " " + address + " " +
         endpoint + (allow_lan ? " 1" : " 0");
}
std::string ValidEnable2(bool allow_lan) {
  return Enable2(Recipe(kServerKey), Recipe(kPrivateKey), Recipe(kAddress),
                 Recipe(kEndpoint), allow_lan);
}

// The configuration text as the stand-in journals it, on one line.
std::string OnOneLine(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
    text.replace(at, 1, "\\n");
  return text;
}

std::vector<std::string> TextsOf(const std::vector<JournalLine>& lines,
                                 DWORD process_id) {
  std::vector<std::string> texts;
  for (const JournalLine& line : lines) {
    if (line.process_id == process_id) texts.push_back(line.text);
  }
  return texts;
}

// The first line of `lines` starting with `prefix` at or after `from`;
// lines.size() when none does.
size_t Find(const Lines& lines, const std::string& prefix, size_t from = 0) {
  for (size_t at = from; at < lines.size(); ++at) {
    if (lines[at].starts_with(prefix)) return at;
  }
  return lines.size();
}
size_t Count(const Lines& lines, const std::string& text) {
  return std::count(lines.begin(), lines.end(), text);
}

std::optional<std::wstring> ReadConfigPath() {
  kit::RegistryKey key;
  std::wstring path;
  if (key.Open(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath(),
               KEY_QUERY_VALUE | KEY_WOW64_64KEY) != ERROR_SUCCESS ||
      key.ReadValue(L"ConfigPath", &path) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return path;
}

struct TunnelDefinition {
  DWORD start_type = 0;
  std::wstring display_name;
  std::wstring binary_path;
};

std::optional<TunnelDefinition> ReadTunnelDefinition() {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::CreateSystemServiceControlManager();
  kit::ServiceHandle manager(scm.get(), scm->OpenManager(SC_MANAGER_CONNECT));
  kit::ServiceHandle service(
      scm.get(),
      scm->OpenExisting(manager.get(), GetWireguardTunnelServiceName().c_str(),
                        SERVICE_QUERY_CONFIG));
  std::vector<char> buffer(8192);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  DWORD needed = 0;
  if (!service.is_valid() ||
      !scm->QueryConfig(service.get(), config,
                        static_cast<DWORD>(buffer.size()), &needed)) {
    return std::nullopt;
  }
  return TunnelDefinition{config->dwStartType, config->lpDisplayName,
                          config->lpBinaryPathName};
}

class TunnelRoadE2eTest : public ::testing::Test {
 protected:
  // The client's lines when started with `switches`; none when it failed.
  // Its process id in `process_id`.
  std::optional<Lines> RunClient(const std::wstring& switches,
                                 DWORD* process_id = nullptr) {
    const kit::PathName out_file = scratch_.Append(L"out.txt");
    ::DeleteFileW(out_file.value().c_str());
    const test_support::ProgramRun run = test_support::RunVpnProgram(
        kit::PathName(KESTRAV_MANAGER_CLIENT),
        switches + L" --out=\"" + out_file.value() + L"\"");
    if (process_id) *process_id = run.process_id;
    if (run.exit_code != 0) return std::nullopt;
    Lines lines;
    std::ifstream in(std::filesystem::path(out_file.value()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The same for the interface's own calls in `cases`, each a case line
  // (see manager_client_main_win.cc).
  std::optional<Lines> RunCases(const Lines& cases,
                                DWORD* process_id = nullptr) {
    const kit::PathName cases_file = scratch_.Append(L"cases.txt");
    {
      std::ofstream out(std::filesystem::path(cases_file.value()),
                        std::ios::binary);
      for (const std::string& line : cases) out << line << "\n";
    }
    return RunClient(L"--cases=\"" + cases_file.value() + L"\"", process_id);
  }
  // The product's client calls through the client program: its reply, with
  // the proxy blanket Wine refuses noted before it.
  std::optional<Lines> Enable(const std::wstring& public_key,
                              const std::wstring& private_key,
                              const std::wstring& address,
                              const std::wstring& endpoint, bool allow_lan,
                              DWORD* process_id = nullptr) {
    return RunClient(L"--enable --public-key=" + public_key +
                         L" --private-key=" + private_key + L" --address=" +
                         address + L" --endpoint=" + endpoint +
                         (allow_lan ? L" --allow-lan" : L""),
                     process_id);
  }
  std::optional<Lines> EnableWithTestInputs(bool allow_lan,
                                            DWORD* process_id = nullptr) {
    return Enable(kit::ASCIIToWide(kServerKey), kit::ASCIIToWide(kPrivateKey),
                  kit::ASCIIToWide(kAddress), kit::ASCIIToWide(kEndpoint),
                  allow_lan, process_id);
  }

  // The manager service's log, shown when a call fails.
  std::string ManagerLog() const {
    std::ifstream in(std::filesystem::path(log_.value()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  kit::test_support::ScratchDir scratch_;
  const test_support::TunnelkeepInstall install_{
      kit::PathName(KESTRAV_TUNNELKEEP_COMPOSITION), KESTRAV_PRODUCT_VERSION};
  const kit::PathName log_ = scratch_.Append(L"manager.log");
  const test_support::ManagerService service_{install_.program().value(),
                                              log_.value()};
};

TEST_F(TunnelRoadE2eTest, ConnectDisconnectAndReconnect) {
  ASSERT_TRUE(install_.copied());
  ASSERT_TRUE(service_.registered());
  // The test's own reference keeps the manager service running between the
  // client's runs, so that its process id can be read.
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  ASSERT_TRUE(com.Succeeded());
  IOrvaneVpnWireguardManager2* const held = service_.CreateManager();
  ASSERT_TRUE(held);
  const std::optional<SERVICE_STATUS_PROCESS> manager = service_.QueryStatus();
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  const DWORD manager_id = manager->dwProcessId;
  EXPECT_NE(manager_id, ::GetCurrentProcessId());

  // Connect, LAN allowed.
  DWORD client_id = 0;
  EXPECT_EQ(EnableWithTestInputs(true, &client_id),
            (Lines{kBlanket, "enable 1"}));
  EXPECT_NE(manager_id, client_id);
  ASSERT_TRUE(service_.WaitForTunnel(SERVICE_RUNNING, 10000));
  const DWORD tunnel_id = service_.QueryTunnelStatus()->dwProcessId;
  EXPECT_NE(tunnel_id, manager_id);
  EXPECT_NE(tunnel_id, client_id);
  EXPECT_NE(tunnel_id, ::GetCurrentProcessId());
  std::vector<JournalLine> journal =
      install_.JournalOnceItHas("session launch ", tunnel_id);
  const std::optional<std::wstring> config_path = ReadConfigPath();
  ASSERT_TRUE(config_path);
  EXPECT_NE(config_path->find(L"\\OrvaneVpn\\"), std::wstring::npos)
      << *config_path;

  const std::optional<TunnelDefinition> definition = ReadTunnelDefinition();
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(definition->display_name, GetWireguardTunnelServiceName());
  EXPECT_EQ(definition->binary_path, L"\"" + install_.program().value() +
                                         L"\" --connect=\"" + *config_path +
                                         L"\"");

  // The service settings Wine cannot make came from the manager's process.
  const std::string tunnel_name =
      kit::WideToUTF8(GetWireguardTunnelServiceName());
  const Lines manager_lines = TextsOf(journal, manager_id);
  EXPECT_EQ(Count(manager_lines, "scm SetServiceSidType " + tunnel_name + " 1"),
            1u)
      << ::testing::PrintToString(manager_lines);
  EXPECT_LT(Find(manager_lines, "scm SetFailureActions " + tunnel_name + " "),
            manager_lines.size());
  EXPECT_EQ(
      Count(manager_lines, "acl CreateFile " + kit::WideToUTF8(*config_path) +
                               " " + kit::WideToUTF8(kConfigFileSddl)),
      1u);

  // The stand-in ran in the tunnel service's process on a protected copy
  // under "tunnel" of the configuration the inputs make.
  const std::string expected_config = *CreateWireguardConfig(
      kPrivateKey, kServerKey, kEndpoint, kAddress, /*allow_lan_traffic=*/true);
  const Lines tunnel_lines = TextsOf(journal, tunnel_id);
  const size_t called = Find(tunnel_lines, "tunnel.dll config ");
  ASSERT_LT(called, tunnel_lines.size())
      << ::testing::PrintToString(tunnel_lines);
  const std::string copy = tunnel_lines[called].substr(18);
  const std::string tunnel_dir = kit::WideToUTF8(
      kit::PathName(*config_path).DirName().Append(L"tunnel").value());
  EXPECT_TRUE(copy.starts_with(tunnel_dir + "\\")) << copy;
  EXPECT_EQ(Count(tunnel_lines, "acl CreateFile " + copy + " " +
                                    kit::WideToUTF8(kConfigFileSddl)),
            1u)
      << ::testing::PrintToString(tunnel_lines);
  EXPECT_EQ(
      Count(tunnel_lines, "tunnel.dll text " + OnOneLine(expected_config)), 1u);
  EXPECT_NE(expected_config.find("Endpoint = de1.orvanevpn.com:51821"),
            std::string::npos);

  // The kill switch: the start filter set committed in one transaction,
  // the signed-in user told, the library called; then, once the adapter
  // came, the connecting DNS permits deleted, the tunnel let through and DNS
  // blocked elsewhere.
  const size_t begin = Find(tunnel_lines, "wfp begin");
  const size_t block_all = Find(tunnel_lines, "wfp filter Block all");
  const size_t commit = Find(tunnel_lines, "wfp commit");
  EXPECT_LT(begin, Find(tunnel_lines, "wfp filter "));
  EXPECT_LT(block_all, commit);
  EXPECT_EQ(Find(tunnel_lines, "wfp filter ", commit),
            Find(tunnel_lines, "wfp filter Permit tunnel interface"));
  const size_t notified =
      Find(tunnel_lines, "session launch \"" +
                             kit::WideToUTF8(install_.program().value()) +
                             "\" --notify-connected");
  EXPECT_LT(commit, notified);
  EXPECT_LT(notified, called);
  const size_t adapter = Find(tunnel_lines, "tunnel.dll adapter ");
  const size_t deleted =
      Find(tunnel_lines, "wfp delete Permit DNS for DNS Client service while");
  const size_t permit =
      Find(tunnel_lines, "wfp filter Permit tunnel interface");
  EXPECT_LT(called, adapter);
  EXPECT_LT(adapter, deleted);
  EXPECT_LT(deleted, permit);
  EXPECT_LT(permit, tunnel_lines.size());
  EXPECT_EQ(Count(tunnel_lines, "wfp filter Block DNS"), 8u);
  EXPECT_GT(Find(tunnel_lines, "wfp filter Block DNS"), permit);
  for (const JournalLine& line : journal) {
    EXPECT_NE(line.process_id, client_id) << line.text;
    EXPECT_NE(line.process_id, ::GetCurrentProcessId()) << line.text;
  }

  // Disconnect.
  EXPECT_EQ(RunClient(L"--disable"), (Lines{kBlanket, "disable 1"}));
  EXPECT_TRUE(service_.WaitForTunnel(0, 10000));
  EXPECT_FALSE(service_.QueryTunnelStatus());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  journal = install_.JournalOnceItHas("connect exit ", tunnel_id);
  const Lines ended = TextsOf(journal, tunnel_id);
  EXPECT_LT(Find(ended, "connect exit 0"), ended.size())
      << ::testing::PrintToString(ended);
  EXPECT_LT(Find(ended, "wfp close"), ended.size());
  // The manager told the user, once the tunnel service accepted the stop.
  const Lines stopped_by = TextsOf(journal, manager_id);
  EXPECT_LT(Find(stopped_by, "session launch \"" +
                                 kit::WideToUTF8(install_.program().value()) +
                                 "\" --notify-disconnected"),
            stopped_by.size());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy)));

  // Four empty strings reconnect with the stored configuration.
  EXPECT_EQ(Enable(L"", L"", L"", L"", true), (Lines{kBlanket, "enable 1"}));
  ASSERT_TRUE(service_.WaitForTunnel(SERVICE_RUNNING, 10000));
  const DWORD reconnected_id = service_.QueryTunnelStatus()->dwProcessId;
  EXPECT_NE(reconnected_id, tunnel_id);
  EXPECT_EQ(Count(TextsOf(install_.JournalOnceItHas("tunnel.dll adapter ",
                                                    reconnected_id),
                          reconnected_id),
                  "tunnel.dll text " + OnOneLine(expected_config)),
            1u);
  EXPECT_EQ(ReadConfigPath(), config_path);

  // LAN not allowed: a default route and no kill switch of ours. Connected
  // from a stopped tunnel: replacing a running one is left to the manager's
  // own tests, since under load the old service can outlive its deletion here.
  EXPECT_EQ(RunClient(L"--disable"), (Lines{kBlanket, "disable 1"}));
  ASSERT_TRUE(service_.WaitForTunnel(0, 10000));
  EXPECT_EQ(EnableWithTestInputs(false), (Lines{kBlanket, "enable 1"}))
      << ManagerLog();
  ASSERT_TRUE(service_.WaitForTunnel(SERVICE_RUNNING, 10000));
  const DWORD full_id = service_.QueryTunnelStatus()->dwProcessId;
  const Lines full_lines = TextsOf(
      install_.JournalOnceItHas("tunnel.dll adapter ", full_id), full_id);
  EXPECT_EQ(
      Count(full_lines, "tunnel.dll text " +
                            OnOneLine(*CreateWireguardConfig(
                                kPrivateKey, kServerKey, kEndpoint, kAddress,
                                /*allow_lan_traffic=*/false))),
      1u)
      << ::testing::PrintToString(full_lines);
  EXPECT_EQ(Find(full_lines, "wfp "), full_lines.size());
  EXPECT_EQ(RunClient(L"--disable"), (Lines{kBlanket, "disable 1"}));
  EXPECT_TRUE(service_.WaitForTunnel(0, 10000));

  // The last reference gone, the manager service ends by itself.
  held->Release();
  const std::optional<SERVICE_STATUS_PROCESS> stopped =
      service_.WaitUntilStopped(10000);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(stopped->dwWin32ExitCode, 0u);
}

// Inputs no caller should send, each in one field of an otherwise valid
// call.
struct HostileCase {
  const char* what;
  int field;  // 0 public key, 1 private key, 2 address, 3 endpoint
  std::string recipe;
};

std::vector<HostileCase> HostileCases() {
  constexpr size_t kMebibyte = 1 << 20;
  const std::string mebibyte = "rep:" + std::to_string(kMebibyte) + ":0041";
  return {
      {"null public key", 0, "null"},
      {"null private key", 1, "null"},
      {"null address", 2, "null"},
      {"null endpoint", 3, "null"},
      {"NUL in a key", 0,
       Recipe(u"a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcm\0=")},
      {"NUL in the address", 2, Recipe(u"10.8.0.2\0x")},
      {"NUL in the endpoint", 3, Recipe(u"de1.orvanevpn.com\0.evil.example")},
      {"lone high surrogate in a key", 1,
       Recipe(u"a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZX\xD800=")},
      {"lone low surrogate in the address", 2, Recipe(u"10.8.0.\xDC00")},
      {"lone surrogate in the endpoint", 3, Recipe(u"de1\xD83D.orvanevpn.com")},
      {"1 MiB key", 0, mebibyte},
      {"1 MiB address", 2, mebibyte},
      {"1 MiB endpoint", 3, mebibyte},
      {"line feed in the address", 2, Recipe("10.8.0.2\nDNS = 1.1.1.1")},
      {"line feed in the endpoint", 3,
       Recipe("de1.orvanevpn.com\nPostUp = calc.exe")},
      {"31-byte key", 0,
       Recipe("a2tra2tra2tra2tra2tra2tra2tra2tra2tra2traw==")},
      {"key with a blank", 1,
       Recipe("a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0 ZSBrZXk=")},
      {"key with a leading blank", 0,
       Recipe(" a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=")},
      {"endpoint outside the operator domains", 3, Recipe("vpn.example.com")},
      {"operator domain as a label", 3, Recipe("orvanevpn.com.example.com")},
      {"endpoint with user info", 3, Recipe("user@de1.orvanevpn.com")},
      {"IPv6 address", 2, Recipe("fd00::2")},
      {"IPv6 endpoint", 3, Recipe("[2001:db8::1]")},
      {"loopback address after the URL rules", 2, Recipe("0x7f.1")},
      {"loopback endpoint after the URL rules", 3, Recipe("0x7f.1")},
      {"link-local address", 2, Recipe("169.254.10.2")},
      {"link-local endpoint", 3, Recipe("169.254.1.1")},
  };
}

// `count` strings from a fixed seed: lengths up to 64 units, drawn from
// printable ASCII, the characters the checks care about and any unit.
std::vector<std::string> SeededRandomRecipes(size_t count) {
  std::mt19937 random(69);
  constexpr char16_t kRecipeial[] = u".:@/\\[]%= \n\r\t\0\xD800\xDFFF\xFFFF";
  std::vector<std::string> recipes;
  for (size_t i = 0; i < count; ++i) {
    std::u16string text(random() % 65, u'\0');
    for (char16_t& unit : text) {
      switch (random() % 3) {
        case 0:
          unit = static_cast<char16_t>(0x20 + random() % 0x5F);
          break;
        case 1:
          unit = kRecipeial[random() % (std::size(kRecipeial) - 1)];
          break;
        default:
          unit = static_cast<char16_t>(random() % 0x10000);
      }
    }
    recipes.push_back(Recipe(text));
  }
  return recipes;
}

std::string WithField(int field, const std::string& recipe) {
  std::string recipes[] = {Recipe(kServerKey), Recipe(kPrivateKey),
                           Recipe(kAddress), Recipe(kEndpoint)};
  recipes[field] = recipe;
  return Enable2(recipes[0], recipes[1], recipes[2], recipes[3], true);
}

TEST_F(TunnelRoadE2eTest, HostileInputsThroughRealMarshallingAreRefused) {
  ASSERT_TRUE(install_.copied());
  ASSERT_TRUE(service_.registered());
  Lines cases, names;
  for (const HostileCase& hostile : HostileCases()) {
    cases.push_back(WithField(hostile.field, hostile.recipe));
    names.push_back(hostile.what);
  }
  // The first interface checks the same way.
  cases.push_back("enable " + Recipe(kServerKey) + " " + Recipe(kPrivateKey) +
                  " null " + Recipe(kEndpoint) + " 1");
  names.push_back("null address through EnableVpn");
  const std::vector<std::string> random = SeededRandomRecipes(200);
  for (size_t i = 0; i < random.size(); ++i) {
    cases.push_back(WithField(static_cast<int>(i % 4), random[i]));
    names.push_back("seeded random string " + std::to_string(i));
  }

  DWORD client_id = 0;
  const std::optional<Lines> results = RunCases(cases, &client_id);
  ASSERT_TRUE(results);
  ASSERT_EQ(results->size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ((*results)[i], kInvalidArg) << names[i];
  }
  // Nothing reached the service manager or the disk.
  EXPECT_FALSE(service_.QueryTunnelStatus());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  EXPECT_FALSE(ReadConfigPath());
  EXPECT_EQ(install_.Journal().size(), 0u);
  // With the client's last release the manager service ended by itself.
  std::optional<SERVICE_STATUS_PROCESS> stopped =
      service_.WaitUntilStopped(10000);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(stopped->dwWin32ExitCode, 0u);

  // A valid call afterwards still connects.
  EXPECT_EQ(RunCases({ValidEnable2(true), "disable"}), (Lines{kOk, kOk}));
  size_t sid_types = 0;
  for (const JournalLine& line : install_.Journal()) {
    sid_types += line.text.starts_with("scm SetServiceSidType ");
  }
  EXPECT_EQ(sid_types, 1u);
  EXPECT_TRUE(service_.WaitForTunnel(0, 10000));
}

}  // namespace
}  // namespace vpn
