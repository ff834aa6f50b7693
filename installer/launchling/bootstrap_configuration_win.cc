#include "installer/launchling/bootstrap_configuration_win.h"

#include <shellapi.h>

#include "installer/launchling/registry_access_win.h"

namespace launchling {
namespace {

constexpr wchar_t kUninstallKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\nimbrook "
    L"Kestrav";
constexpr wchar_t kCleanupValueName[] = L"TreskInstallerCleanup";
constexpr wchar_t kIsMachineVariable[] = L"OrvaneSoftwareUpdateIsMachine";

struct ChannelSwitch {
  const wchar_t* name;
  const wchar_t* app_guid;
};
constexpr ChannelSwitch kChannelSwitches[] = {
    {L"tresk-beta", kBetaAppGuid},
    {L"tresk-dev", kDevAppGuid},
    {L"tresk-sxs", kNightlyAppGuid},
};

// True when `argument` is "--name" or "-name", compared without case. `setup`
// reads its switches in both forms, so both programs agree on the level and
// the channel.
bool IsSwitch(const wchar_t* argument, const wchar_t* name) {
  if (argument[0] != L'-') return false;
  const wchar_t* rest = argument[1] == L'-' ? argument + 2 : argument + 1;
  return ::lstrcmpiW(rest, name) == 0;
}

// A one-character text "1"; a longer value does not fit the buffer and does
// not count.
bool IsMachineVariableSet() {
  wchar_t value[2];
  return ::GetEnvironmentVariableW(kIsMachineVariable, value, 2) == 1 &&
         value[0] == L'1';
}

// Off only for a readable value whose first character is "0"; a longer text
// such as "00" does not fit the buffer and leaves cleanup on.
bool IsCleanupWanted() {
  wchar_t value[2];
  return !(ReadRegistryString(HKEY_CURRENT_USER, kUninstallKeyPath,
                              kCleanupValueName, value, 2) &&
           value[0] == L'0');
}

const wchar_t* FindPreviousVersion(HMODULE module) {
  const HRSRC resource =
      ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_RCDATA);
  if (!resource) return nullptr;
  const HGLOBAL loaded = ::LoadResource(module, resource);
  if (!loaded) return nullptr;
  return PreviousVersionFromResource(::LockResource(loaded),
                                     ::SizeofResource(module, resource));
}

void ReleaseArguments(BootstrapConfiguration* configuration) {
  if (configuration->arguments) ::LocalFree(configuration->arguments);
  configuration->arguments = nullptr;
  configuration->argument_count = 0;
}

}  // namespace

BootstrapConfiguration::~BootstrapConfiguration() { ReleaseArguments(this); }

bool BootstrapConfiguration::Initialize(HMODULE module,
                                        const wchar_t* raw_command_line) {
  ReleaseArguments(this);
  app_guid = kStableAppGuid;
  command_line = nullptr;
  system_level = false;
  skip_install = false;
  previous_version = FindPreviousVersion(module);
  cleanup = IsCleanupWanted();
  return ParseBootstrapCommandLine(this, raw_command_line);
}

bool ParseBootstrapCommandLine(BootstrapConfiguration* configuration,
                               const wchar_t* command_line) {
  configuration->command_line = command_line;
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(command_line, &count);
  if (!arguments) return false;
  ReleaseArguments(configuration);
  configuration->arguments = arguments;
  configuration->argument_count = count;

  bool system_level_switch = false;
  for (int i = 1; i < count; ++i) {
    const wchar_t* argument = arguments[i];
    if (IsSwitch(argument, L"system-level")) system_level_switch = true;
    if (IsSwitch(argument, L"cleanup") || IsSwitch(argument, L"tresk-frame")) {
      configuration->skip_install = true;
    }
    for (const ChannelSwitch& channel : kChannelSwitches) {
      if (IsSwitch(argument, channel.name)) {
        configuration->app_guid = channel.app_guid;
      }
    }
  }
  configuration->system_level = system_level_switch || IsMachineVariableSet();
  return true;
}

const wchar_t* PreviousVersionFromResource(const void* data, DWORD size) {
  if (!data || size == 0 || size % sizeof(wchar_t) != 0) return nullptr;
  const wchar_t* text = static_cast<const wchar_t*>(data);
  return text[size / sizeof(wchar_t) - 1] == L'\0' ? text : nullptr;
}

}  // namespace launchling
