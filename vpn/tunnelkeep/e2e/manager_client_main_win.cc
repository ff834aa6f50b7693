// The end-to-end tests' client of the WireGuard manager: a program apart
// from the test and the service, as the browser is, started with its call on
// the command line. It writes what it got to the file named by "--out", one
// line per call.
//   --enable --public-key=K --private-key=K --address=A --endpoint=E
//     [--allow-lan]                 "enable <1|0>"
//   --disable                       "disable <1|0>"
//   --cases=<file>                  per case "<HRESULT in hex> <last_error>"
// The first two go through the product's client calls, whose only stand-in
// is the seam of CoSetProxyBlanket: Wine's proxies refuse it with E_NOTIMPL,
// which is written as "blanket 80004001" and otherwise taken as success.
// The cases call the interface itself. A case is one line of the file:
// "disable", or "enable2" or "enable" with four strings and the allow-LAN flag
// (0 or 1), separated by blanks; all go to one manager, created first. Each
// string is made as told, so that what no UTF-8 text can carry reaches the
// marshalling:
//   null                 a null BSTR
//   hex:<units>          UTF-16 code units, four hex digits each (none: "")
//   rep:<count>:<unit>   one code unit repeated `count` times
// Exit code: 0 when every call was made, 1 on a bad command line or when the
// manager could not be reached for the cases.

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "vpn/common/vpn_manager_com_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/wireguard_manager_client_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace {

// The system's COM calls, but a proxy blanket Wine cannot set is noted and
// let pass.
class BlanketTolerantCom : public vpn::VpnManagerCom {
 public:
  explicit BlanketTolerantCom(std::vector<std::string>* lines)
      : system_(vpn::GetVpnManagerCom()), lines_(lines) {}

  HRESULT CreateInstance(REFCLSID clsid, DWORD context, REFIID iid,
                         void** object) override {
    return system_.CreateInstance(clsid, context, iid, object);
  }
  HRESULT SetProxyBlanket(IUnknown* proxy, DWORD authentication_service,
                          DWORD authorization_service, OLECHAR* principal_name,
                          DWORD authentication_level, DWORD impersonation_level,
                          RPC_AUTH_IDENTITY_HANDLE identity,
                          DWORD capabilities) override {
    const HRESULT result = system_.SetProxyBlanket(
        proxy, authentication_service, authorization_service, principal_name,
        authentication_level, impersonation_level, identity, capabilities);
    if (result != E_NOTIMPL) return result;
    lines_->push_back("blanket 80004001");
    return S_OK;
  }

 private:
  vpn::VpnManagerCom& system_;
  std::vector<std::string>* const lines_;
};

// The reply of one client call, waited for on this thread's loop.
bool WaitForReply(
    const std::function<void(kit::OnceCallback<void(bool)>)>& call) {
  kit::RunLoop loop;
  bool accepted = false;
  call([&loop, &accepted](bool reply) {
    accepted = reply;
    loop.Quit();
  });
  loop.Run("manager client");
  return accepted;
}

// Owns a BSTR, null or not.
class ScopedBstr {
 public:
  explicit ScopedBstr(BSTR value) : value_(value) {}
  ScopedBstr(ScopedBstr&& other) noexcept : value_(other.value_) {
    other.value_ = nullptr;
  }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  ~ScopedBstr() { ::SysFreeString(value_); }

  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

std::optional<wchar_t> ParseUnit(const std::string& hex) {
  if (hex.size() != 4) return std::nullopt;
  wchar_t unit = 0;
  for (const char c : hex) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = static_cast<wchar_t>(unit * 16 + digit);
  }
  return unit;
}

// The string `recipe` tells of (see the top of the file); none when it tells
// of none.
std::optional<ScopedBstr> MakeBstr(const std::string& recipe) {
  if (recipe == "null") return ScopedBstr(nullptr);
  std::wstring units;
  if (recipe.starts_with("hex:")) {
    const std::string hex = recipe.substr(4);
    if (hex.size() % 4 != 0) return std::nullopt;
    for (size_t at = 0; at < hex.size(); at += 4) {
      const std::optional<wchar_t> unit = ParseUnit(hex.substr(at, 4));
      if (!unit) return std::nullopt;
      units.push_back(*unit);
    }
  } else if (recipe.starts_with("rep:")) {
    const size_t colon = recipe.find(':', 4);
    if (colon == std::string::npos) return std::nullopt;
    const std::optional<wchar_t> unit = ParseUnit(recipe.substr(colon + 1));
    const unsigned long count = std::stoul(recipe.substr(4, colon - 4));
    if (!unit) return std::nullopt;
    units.assign(count, *unit);
  } else {
    return std::nullopt;
  }
  return ScopedBstr(
      ::SysAllocStringLen(units.data(), static_cast<UINT>(units.size())));
}

IOrvaneVpnWireguardManager2* CreateManager() {
  IOrvaneVpnWireguardManager2* manager = nullptr;
  if (FAILED(::CoCreateInstance(vpn::GetWireguardServiceClsid(), nullptr,
                                CLSCTX_LOCAL_SERVER, vpn::kWireguardManager2Iid,
                                reinterpret_cast<void**>(&manager)))) {
    return nullptr;
  }
  return manager;
}

std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08lx",
                static_cast<unsigned long>(result));
  return text;
}

// Each case of `cases` through one manager; its lines.
std::optional<std::vector<std::string>> RunCases(const kit::PathName& cases) {
  std::ifstream in(std::filesystem::path(cases.value()));
  if (!in) return std::nullopt;
  IOrvaneVpnWireguardManager2* const manager = CreateManager();
  if (!manager) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string method, recipes[4];
    DWORD last_error = 0;
    if (line == "disable") {
      const HRESULT result = manager->DisableVpn(&last_error);
      lines.push_back(Hex(result) + " " + std::to_string(last_error));
      continue;
    }
    int allow_lan = 0;
    fields >> method >> recipes[0] >> recipes[1] >> recipes[2] >> recipes[3] >>
        allow_lan;
    std::vector<ScopedBstr> strings;
    for (const std::string& recipe : recipes) {
      std::optional<ScopedBstr> made = MakeBstr(recipe);
      if (!made) {
        manager->Release();
        return std::nullopt;
      }
      strings.push_back(std::move(*made));
    }
    const HRESULT result =
        method == "enable"
            ? manager->EnableVpn(strings[0].get(), strings[1].get(),
                                 strings[2].get(), strings[3].get(),
                                 &last_error)
            : manager->EnableVpn2(strings[0].get(), strings[1].get(),
                                  strings[2].get(), strings[3].get(),
                                  allow_lan != 0, &last_error);
    lines.push_back(Hex(result) + " " + std::to_string(last_error));
  }
  manager->Release();
  return lines;
}

}  // namespace

int wmain() {
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  // The channel, and so the manager's class, as the program's path tells.
  wchar_t own_path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, own_path, MAX_PATH);
  install_modes::SetInstallDetails(install_modes::MakeInstallDetails(own_path));

  kit::MainThreadExecutor executor;
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  if (!com.Succeeded()) return 1;
  std::vector<std::string> lines;
  BlanketTolerantCom blanket_tolerant(&lines);
  const vpn::ScopedVpnManagerComOverride use_com(&blanket_tolerant);
  if (command_line.HasSwitch("enable")) {
    const bool accepted = WaitForReply([&command_line](auto reply) {
      vpn::EnableOrvaneVpnWireguardService(
          command_line.GetSwitchValueASCII("public-key"),
          command_line.GetSwitchValueASCII("private-key"),
          command_line.GetSwitchValueASCII("address"),
          command_line.GetSwitchValueASCII("endpoint"),
          command_line.HasSwitch("allow-lan"), std::nullopt, std::move(reply));
    });
    lines.push_back(accepted ? "enable 1" : "enable 0");
  } else if (command_line.HasSwitch("disable")) {
    const bool accepted = WaitForReply([](auto reply) {
      vpn::DisableOrvaneVpnWireguardService(std::move(reply));
    });
    lines.push_back(accepted ? "disable 1" : "disable 0");
  } else if (command_line.HasSwitch("cases")) {
    const std::optional<std::vector<std::string>> results =
        RunCases(kit::PathName(command_line.GetSwitchValue("cases")));
    if (!results) return 1;
    lines.insert(lines.end(), results->begin(), results->end());
  } else {
    return 1;
  }
  std::ofstream out(std::filesystem::path(command_line.GetSwitchValue("out")),
                    std::ios::binary);
  for (const std::string& line : lines) out << line << "\n";
  return out ? 0 : 1;
}
