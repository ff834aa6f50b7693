#include "install_modes/install_details_win.h"

#include <windows.h>

#include <cwchar>

#include "install_modes/install_path.h"
#include "install_modes/native_registry_win.h"

namespace install_modes {

namespace {

constexpr DWORD kPathBufferSize = MAX_PATH;

RegistryRoot RootFor(bool system_level) {
  return system_level ? RegistryRoot::MACHINE : RegistryRoot::CURRENT_USER;
}

}  // namespace

void BuildPrimaryInstallInfo() {
  wchar_t buffer[kPathBufferSize];
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, kPathBufferSize);
  // A path cut to the buffer's size ends with a NUL inside the returned length.
  SetInstallDetails(
      MakeInstallDetails(std::wstring_view(buffer, ::wcsnlen(buffer, length))));
}

std::unique_ptr<InstallDetails> MakeInstallDetails(std::wstring_view exe_path) {
  auto details = std::make_unique<InstallDetails>();
  const InstallMode& mode =
      InstallModeForSuffix(GetInstallSuffixFromPath(exe_path));
  const bool system_level =
      mode.supports_system_level && IsPathInProgramFiles(exe_path);

  std::wstring channel_value;
  const bool has_channel_value = QueryRegValueSZ(
      RootFor(system_level), KEY_WOW64_32KEY,
      GetClientsKeyPathFor(mode.app_guid).c_str(), L"channel", &channel_value);
  std::wstring ap;
  std::wstring cohort_name;
  const DetermineChannelResult channel = DetermineChannel(
      mode, system_level, has_channel_value ? channel_value.c_str() : nullptr,
      &ap, &cohort_name);

  details->set_mode(&mode);
  details->set_system_level(system_level);
  details->set_channel(channel.channel);
  details->set_channel_origin(channel.origin);
  if (channel.origin == ChannelOrigin::UPDATER)
    details->set_channel_override(channel_value);
  details->set_is_extended_stable_channel(channel.is_extended_stable);
  details->set_update_ap(ap);
  details->set_update_cohort_name(cohort_name);
  return details;
}

bool IsPathInProgramFiles(std::wstring_view path) {
  for (const wchar_t* variable :
       {L"PROGRAMFILES", L"PROGRAMFILES(X86)", L"PROGRAMW6432"}) {
    wchar_t value[kPathBufferSize];
    const DWORD length =
        ::GetEnvironmentVariableW(variable, value, kPathBufferSize);
    if (length == 0 || length >= kPathBufferSize) continue;
    if (IsPathInDirectory(path, std::wstring_view(value, length))) return true;
  }
  return false;
}

DetermineChannelResult DetermineChannel(const InstallMode& mode,
                                        bool system_level,
                                        const wchar_t* channel_value,
                                        std::wstring* ap,
                                        std::wstring* cohort_name) {
  const RegistryRoot root = RootFor(system_level);
  const std::wstring client_state = GetClientStateKeyPathFor(mode.app_guid);
  if (ap && !QueryRegValueSZ(root, KEY_WOW64_32KEY, client_state.c_str(), L"ap",
                             ap)) {
    ap->clear();
  }
  if (cohort_name) {
    const std::wstring cohort_key = client_state + L"\\cohort";
    if (!QueryRegValueSZ(root, KEY_WOW64_32KEY, cohort_key.c_str(), L"name",
                         cohort_name)) {
      cohort_name->clear();
    }
  }
  return DecideChannel(mode, channel_value);
}

}  // namespace install_modes
