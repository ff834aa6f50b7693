#ifndef KIT_WIN_WINDOWS_VERSION_H_
#define KIT_WIN_WINDOWS_VERSION_H_

// The version of the running Windows and the releases the programs tell
// apart, with an override for tests.

#include <cstdint>

namespace kit {

// Windows releases in order; the values are fixed, since callers compare
// against them. A build between two releases counts as the older one.
enum class WindowsVersion : int {
  kPreXp = 0,
  kXp = 1,
  kServer2003 = 2,
  kVista = 3,
  kWin7 = 4,
  kWin8 = 5,
  kWin8_1 = 6,
  kWin10 = 7,        // Build 10240.
  kWin10_1511 = 8,   // Build 10586.
  kWin10_1607 = 9,   // Build 14393.
  kWin10_1703 = 10,  // Build 15063.
  kWin10_1709 = 11,  // Build 16299.
  kWin10_1803 = 12,  // Build 17134.
  kWin10_1809 = 13,  // Build 17763.
  kWin10_1903 = 14,  // Build 18362.
  kWin10_1909 = 15,  // Build 18363.
  kWin10_2004 = 16,  // Build 19041.
  kWin10_20H2 = 17,  // Build 19042.
  kWin10_21H1 = 18,  // Build 19043.
  kWin10_21H2 = 19,  // Build 19044.
  kWin10_22H2 = 20,  // Build 19045.
  kServer2022 = 21,  // Build 20348.
  kWin11 = 22,       // Build 22000.
  kWin11_22H2 = 23,  // Build 22621.
  kWin11_23H2 = 24,  // Build 22631.
  kWin11_24H2 = 25,  // Build 26100.
  kLatest = kWin11_24H2,
};

// The major, minor and build numbers as the kernel reports them.
struct WindowsVersionNumber {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

// RtlGetVersion, which tells the truth: GetVersionExW reports 6.2 to a program
// whose manifest does not name Windows 10. The override wins when one is in
// place.
WindowsVersionNumber GetWindowsVersionNumber();

// The release of GetWindowsVersionNumber.
WindowsVersion GetWindowsVersion();

// The release of `number`; a version above every known release is kLatest.
WindowsVersion WindowsVersionFromNumber(const WindowsVersionNumber& number);

// Makes GetWindowsVersionNumber answer `number` for the scope's lifetime
// (tests only; not thread-safe).
class ScopedWindowsVersionOverride {
 public:
  explicit ScopedWindowsVersionOverride(const WindowsVersionNumber& number);
  ScopedWindowsVersionOverride(const ScopedWindowsVersionOverride&) = delete;
  ScopedWindowsVersionOverride& operator=(const ScopedWindowsVersionOverride&) =
      delete;
  ~ScopedWindowsVersionOverride();

 private:
  const WindowsVersionNumber number_;
  const WindowsVersionNumber* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_WINDOWS_VERSION_H_
