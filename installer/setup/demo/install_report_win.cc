#include "installer/setup/demo/install_report_win.h"

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install_modes/install_level_win.h"
#include "install_modes/install_util.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/shortcuts/shortcut_paths_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

std::string Narrow(std::wstring_view text) { return kit::WideToUTF8(text); }

const char* RootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
}

void AppendHeader(std::string_view name, std::string_view where,
                  std::string* out) {
  *out += "[";
  *out += name;
  *out += "] ";
  *out += where;
  *out += "\n";
}

void AppendLine(std::string_view name, std::string_view value,
                std::string* out) {
  *out += "  ";
  *out += name;
  *out += " = ";
  *out += value;
  *out += "\n";
}

void AppendAbsent(std::string_view name, std::string* out) {
  *out += "  ";
  *out += name;
  *out += " (absent)\n";
}

// One line per named value of the key, absent ones marked.
void AppendNamedValues(HKEY root, const std::wstring& path, REGSAM view,
                       const std::vector<const wchar_t*>& names,
                       std::string* out) {
  const kit::RegistryKey key(root, path, KEY_QUERY_VALUE | view);
  for (const wchar_t* name : names) {
    std::vector<uint8_t> data;
    DWORD type = REG_NONE;
    if (key.Valid() &&
        key.ReadBinaryValue(name, &data, &type) == ERROR_SUCCESS) {
      AppendLine(Narrow(name),
                 FormatRegistryValue(type, data.data(),
                                     static_cast<DWORD>(data.size())),
                 out);
    } else {
      AppendAbsent(Narrow(name), out);
    }
  }
}

void AppendKeyValues(const kit::RegistryKey& key, const std::string& prefix,
                     std::string* out) {
  std::vector<std::wstring> names;
  key.GetValueNames(&names);
  for (const std::wstring& name : names) {
    std::vector<uint8_t> data;
    DWORD type = REG_NONE;
    if (key.ReadBinaryValue(name, &data, &type) != ERROR_SUCCESS) continue;
    AppendLine(
        prefix + (name.empty() ? "(default)" : Narrow(name)),
        FormatRegistryValue(type, data.data(), static_cast<DWORD>(data.size())),
        out);
  }
}

void AppendSubtree(HKEY root, const std::wstring& path, REGSAM view,
                   const std::string& prefix, std::string* out) {
  const kit::RegistryKey key(root, path,
                             KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view);
  if (!key.Valid()) return;
  AppendKeyValues(key, prefix, out);
  std::vector<std::wstring> subkeys;
  key.GetSubkeyNames(&subkeys);
  for (const std::wstring& subkey : subkeys) {
    AppendSubtree(root, path + L"\\" + subkey, view,
                  prefix + Narrow(subkey) + "\\", out);
  }
}

void AppendInstallSection(bool system_level, std::string* out) {
  AppendHeader("Install", system_level ? "system level" : "user level", out);
  kit::PathName directory = GetInstalledApplicationDirectory(system_level);
  if (directory.empty())
    directory = GetDefaultApplicationDirectory(system_level);
  AppendLine("application directory", Narrow(directory.value()), out);
  kit::PathName user_data;
  if (kit::GetPathLookup().Get(PATH_USER_DATA_AS_IS, &user_data)) {
    AppendLine("user data directory", Narrow(user_data.value()), out);
  }
  AppendLine(
      "installer log",
      Narrow(
          GetInstallerLogPath(InitialPreferences::ForCurrentProcess()).value()),
      out);
}

void AppendStartMenuInternet(HKEY root, std::string* out) {
  // The client key carries the registration's suffix, which differs by
  // user and by style: every key named after the product is shown.
  const std::wstring unsuffixed = GetStartMenuInternetKeyPath(L"");
  const size_t slash = unsuffixed.rfind(L'\\');
  const std::wstring clients = unsuffixed.substr(0, slash);
  const std::wstring product = unsuffixed.substr(slash + 1);
  const kit::RegistryKey key(root, clients, KEY_ENUMERATE_SUB_KEYS);
  std::vector<std::wstring> subkeys;
  if (key.Valid()) key.GetSubkeyNames(&subkeys);
  bool any = false;
  for (const std::wstring& subkey : subkeys) {
    if (subkey.compare(0, product.size(), product) != 0) continue;
    const std::wstring path = clients + L"\\" + subkey;
    AppendHeader("StartMenuInternet",
                 std::string(RootName(root)) + "\\" + Narrow(path), out);
    AppendSubtree(root, path, 0, "", out);
    any = true;
  }
  if (!any) {
    AppendHeader("StartMenuInternet",
                 std::string(RootName(root)) + "\\" + Narrow(unsuffixed) + "*",
                 out);
    *out += "  (no such key)\n";
  }
}

const char* StartTypeName(DWORD start_type) {
  switch (start_type) {
    case SERVICE_AUTO_START:
      return "automatic";
    case SERVICE_DEMAND_START:
      return "on demand";
    case SERVICE_DISABLED:
      return "disabled";
    default:
      return "other";
  }
}

void AppendElevationService(std::string* out) {
  const std::wstring name = GetElevationServiceName();
  AppendHeader("Elevation service", Narrow(name), out);
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE service =
      manager ? ::OpenServiceW(manager, name.c_str(),
                               SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS)
              : nullptr;
  DWORD needed = 0;
  if (service) ::QueryServiceConfigW(service, nullptr, 0, &needed);
  std::vector<uint8_t> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (service && needed &&
      ::QueryServiceConfigW(service, config, needed, &needed)) {
    AppendLine("binary path", Narrow(config->lpBinaryPathName), out);
    AppendLine("display name", Narrow(config->lpDisplayName), out);
    AppendLine("start type",
               std::to_string(config->dwStartType) + " (" +
                   StartTypeName(config->dwStartType) + ")",
               out);
    AppendLine(
        "account",
        Narrow(config->lpServiceStartName ? config->lpServiceStartName : L""),
        out);
    SERVICE_STATUS status = {};
    if (::QueryServiceStatus(service, &status)) {
      AppendLine("state",
                 status.dwCurrentState == SERVICE_RUNNING ? "running"
                 : status.dwCurrentState == SERVICE_STOPPED
                     ? "stopped"
                     : std::to_string(status.dwCurrentState),
                 out);
    }
  } else {
    *out += "  (no such service)\n";
  }
  if (service) ::CloseServiceHandle(service);
  if (manager) ::CloseServiceHandle(manager);
}

void AppendShortcuts(bool system_level, std::string* out) {
  AppendHeader("Shortcuts", system_level ? "all users" : "current user", out);
  struct Place {
    ShortcutLocation location;
    const char* name;
  };
  static constexpr Place kPlaces[] = {
      {DESKTOP, "Desktop"},
      {QUICK_LAUNCH, "Quick Launch"},
      {START_MENU_ROOT, "Start menu"},
      {START_MENU_APPS_FOLDER, "Start menu apps folder"},
      {TASKBAR_PINS, "Taskbar pins"},
  };
  const std::wstring file = GetLocalizedProductName() + L".lnk";
  bool any = false;
  for (const Place& place : kPlaces) {
    kit::PathName folder;
    if (!GetShortcutPath(place.location, system_level ? ALL_USERS : PER_USER,
                         &folder)) {
      continue;
    }
    const kit::PathName link = folder.Append(file);
    kit::ShortcutLinkProperties properties;
    if (!kit::ResolveShortcutProperties(
            link,
            kit::ShortcutLinkProperties::TARGET |
                kit::ShortcutLinkProperties::ARGUMENTS,
            &properties)) {
      continue;
    }
    AppendLine(place.name, Narrow(link.value()), out);
    AppendLine(std::string(place.name) + " target",
               Narrow(properties.target.value()), out);
    if (!properties.arguments.empty()) {
      AppendLine(std::string(place.name) + " arguments",
                 Narrow(properties.arguments), out);
    }
    any = true;
  }
  if (!any) *out += "  (none)\n";
}

}  // namespace

std::string FormatRegistryValue(DWORD type, const BYTE* data, DWORD size) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      std::wstring text(reinterpret_cast<const wchar_t*>(data),
                        size / sizeof(wchar_t));
      return Narrow(text.substr(0, text.find(L'\0')));
    }
    case REG_MULTI_SZ: {
      std::string text;
      const auto* chars = reinterpret_cast<const wchar_t*>(data);
      const size_t count = size / sizeof(wchar_t);
      size_t start = 0;
      while (start < count && chars[start] != L'\0') {
        size_t end = start;
        while (end < count && chars[end] != L'\0') ++end;
        if (!text.empty()) text += " | ";
        text += Narrow(std::wstring_view(chars + start, end - start));
        start = end + 1;
      }
      return text;
    }
    case REG_DWORD:
      if (size == sizeof(DWORD)) {
        DWORD value = 0;
        std::memcpy(&value, data, sizeof(value));
        return std::to_string(value);
      }
      break;
    case REG_QWORD:
      if (size == sizeof(uint64_t)) {
        uint64_t value = 0;
        std::memcpy(&value, data, sizeof(value));
        return std::to_string(value);
      }
      break;
    default:
      break;
  }
  std::string hex;
  for (DWORD i = 0; i < size; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof(byte), "%02x", data[i]);
    if (i) hex += " ";
    hex += byte;
  }
  return hex;
}

void AppendKeyTree(HKEY root, std::wstring_view path, REGSAM view,
                   std::string* out) {
  const kit::RegistryKey key(root, path, KEY_QUERY_VALUE | view);
  if (!key.Valid()) {
    *out += "  (no such key)\n";
    return;
  }
  AppendSubtree(root, std::wstring(path), view, "", out);
}

std::string MakeInstallReport() {
  const bool system_level = install_modes::IsSystemInstall();
  const HKEY root = install_modes::GetInstallRootKey();
  const std::string root_name = RootName(root);
  std::string out;
  AppendInstallSection(system_level, &out);

  const std::wstring clients = GetClientsKeyPath();
  AppendHeader("Clients", root_name + "\\" + Narrow(clients) + " (32-bit)",
               &out);
  AppendNamedValues(root, clients, KEY_WOW64_32KEY, {L"pv", L"name"}, &out);

  const std::wstring client_state = GetClientStateKeyPath();
  AppendHeader("ClientState",
               root_name + "\\" + Narrow(client_state) + " (32-bit)", &out);
  AppendNamedValues(
      root, client_state, KEY_WOW64_32KEY,
      {L"InstallerResult", L"InstallerError", L"InstallerExtraCode1",
       L"InstallerResultUIString", L"InstallerSuccessLaunchCmdLine",
       L"UninstallString", L"UninstallArguments"},
      &out);

  const std::wstring uninstall = GetUninstallRegistryPath();
  AppendHeader("Uninstall", root_name + "\\" + Narrow(uninstall) + " (32-bit)",
               &out);
  AppendKeyTree(root, uninstall, KEY_WOW64_32KEY, &out);

  AppendStartMenuInternet(root, &out);

  if (system_level) {
    const std::wstring active_setup = GetActiveSetupPath();
    AppendHeader("Active Setup", "HKLM\\" + Narrow(active_setup), &out);
    AppendKeyTree(HKEY_LOCAL_MACHINE, active_setup, KEY_WOW64_64KEY, &out);
    AppendElevationService(&out);
  }
  AppendShortcuts(system_level, &out);
  return out;
}

}  // namespace installer
