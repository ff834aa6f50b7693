#include "kit/win/windows_version.h"

#include <windows.h>

extern "C" NTSYSAPI NTSTATUS NTAPI RtlGetVersion(PRTL_OSVERSIONINFOW info);

namespace kit {
namespace {

const WindowsVersionNumber* g_windows_version_number_override = nullptr;

struct Windows10Release {
  uint32_t first_build;
  WindowsVersion version;
};

// Every release of major version 10, by the first build that carries it.
constexpr Windows10Release kWindows10Releases[] = {
    {26100, WindowsVersion::kWin11_24H2}, {22631, WindowsVersion::kWin11_23H2},
    {22621, WindowsVersion::kWin11_22H2}, {22000, WindowsVersion::kWin11},
    {20348, WindowsVersion::kServer2022}, {19045, WindowsVersion::kWin10_22H2},
    {19044, WindowsVersion::kWin10_21H2}, {19043, WindowsVersion::kWin10_21H1},
    {19042, WindowsVersion::kWin10_20H2}, {19041, WindowsVersion::kWin10_2004},
    {18363, WindowsVersion::kWin10_1909}, {18362, WindowsVersion::kWin10_1903},
    {17763, WindowsVersion::kWin10_1809}, {17134, WindowsVersion::kWin10_1803},
    {16299, WindowsVersion::kWin10_1709}, {15063, WindowsVersion::kWin10_1703},
    {14393, WindowsVersion::kWin10_1607}, {10586, WindowsVersion::kWin10_1511},
};

WindowsVersion Windows6Release(uint32_t minor) {
  switch (minor) {
    case 0:
      return WindowsVersion::kVista;
    case 1:
      return WindowsVersion::kWin7;
    case 2:
      return WindowsVersion::kWin8;
    default:
      return WindowsVersion::kWin8_1;
  }
}

}  // namespace

WindowsVersionNumber GetWindowsVersionNumber() {
  if (g_windows_version_number_override)
    return *g_windows_version_number_override;
  RTL_OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // Documented never to fail for this structure.
  ::RtlGetVersion(&info);
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

WindowsVersion GetWindowsVersion() {
  return WindowsVersionFromNumber(GetWindowsVersionNumber());
}

WindowsVersion WindowsVersionFromNumber(const WindowsVersionNumber& number) {
  if (number.major > 10) return WindowsVersion::kLatest;
  if (number.major == 10) {
    for (const Windows10Release& release : kWindows10Releases) {
      if (number.build >= release.first_build) return release.version;
    }
    return WindowsVersion::kWin10;
  }
  if (number.major == 6) return Windows6Release(number.minor);
  if (number.major == 5 && number.minor >= 1) {
    return number.minor == 1 ? WindowsVersion::kXp
                             : WindowsVersion::kServer2003;
  }
  return WindowsVersion::kPreXp;
}

ScopedWindowsVersionOverride::ScopedWindowsVersionOverride(
    const WindowsVersionNumber& number)
    : number_(number), previous_(g_windows_version_number_override) {
  g_windows_version_number_override = &number_;
}

ScopedWindowsVersionOverride::~ScopedWindowsVersionOverride() {
  g_windows_version_number_override = previous_;
}

}  // namespace kit
