#include "install_modes/registry_redirection.h"

#include <gtest/gtest.h>

#include <string>

namespace install_modes {
namespace {

TEST(RegistryRedirectionTest, Sanitize) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } kCases[] = {
      {L"\\Software\\\\OrvaneSoftware\\", L"Software\\OrvaneSoftware"},
      {L"Software\\OrvaneSoftware", L"Software\\OrvaneSoftware"},
      {L"\\\\\\", L""},
      {L"", L""},
      {L"a\\\\\\b\\\\c", L"a\\b\\c"},
  };
  for (const auto& c : kCases) {
    std::wstring path = c.in;
    SanitizeRegistryPath(&path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

constexpr Wow64Facts kNative64 = {.is_x86_system = false, .is_wow64 = false};

TEST(RegistryRedirectionTest, ThirtyTwoBitViewOfA64BitSystem) {
  const struct {
    RegistryRoot root;
    const wchar_t* in;
    const wchar_t* out;
  } kCases[] = {
      {RegistryRoot::MACHINE, L"Software\\OrvaneSoftware\\Update\\Clients\\{g}",
       L"Software\\WOW6432Node\\OrvaneSoftware\\Update\\Clients\\{g}"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\Classes\\CLSID\\{x}",
       L"SOFTWARE\\WOW6432Node\\Classes\\CLSID\\{x}"},
      {RegistryRoot::MACHINE, L"software\\classes\\media type",
       L"software\\WOW6432Node\\classes\\media type"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\Policies\\x",
       L"SOFTWARE\\Policies\\x"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\Classes\\x", L"SOFTWARE\\Classes\\x"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\Classes\\CLSIDX",
       L"SOFTWARE\\Classes\\CLSIDX"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\Clients\\StartMenuInternet",
       L"SOFTWARE\\Clients\\StartMenuInternet"},
      {RegistryRoot::MACHINE,
       L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\a",
       L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\a"},
      {RegistryRoot::MACHINE,
       L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontsX",
       L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion\\FontsX"},
      {RegistryRoot::MACHINE, L"SOFTWARE\\RegisteredApplications",
       L"SOFTWARE\\RegisteredApplications"},
      {RegistryRoot::MACHINE, L"Software", L"Software\\WOW6432Node"},
      {RegistryRoot::MACHINE, L"SoftwareX\\a", L"SoftwareX\\a"},
      {RegistryRoot::MACHINE, L"SYSTEM\\CurrentControlSet",
       L"SYSTEM\\CurrentControlSet"},
      {RegistryRoot::CURRENT_USER, L"Software\\Classes\\Interface",
       L"Software\\Classes\\WOW6432Node\\Interface"},
      {RegistryRoot::CURRENT_USER,
       L"Software\\Classes\\CLSID\\{x}\\InprocServer32",
       L"Software\\Classes\\WOW6432Node\\CLSID\\{x}\\InprocServer32"},
      {RegistryRoot::CURRENT_USER, L"Software\\Classes\\.html",
       L"Software\\Classes\\.html"},
      {RegistryRoot::CURRENT_USER, L"Software\\OrvaneSoftware\\x",
       L"Software\\OrvaneSoftware\\x"},
      {RegistryRoot::CURRENT_USER, L"Software", L"Software"},
  };
  for (const auto& c : kCases) {
    std::wstring path = c.in;
    ApplyWow64Redirection(c.root, kKeyWow64_32Key, kNative64, &path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

TEST(RegistryRedirectionTest, WhenTheViewIsRedirected) {
  constexpr wchar_t kPath[] = L"Software\\OrvaneSoftware";
  constexpr wchar_t kRedirected[] = L"Software\\WOW6432Node\\OrvaneSoftware";
  const struct {
    uint32_t access;
    Wow64Facts facts;
    const wchar_t* out;
  } kCases[] = {
      {0, kNative64, kPath},
      {kKeyWow64_64Key, kNative64, kPath},
      {kKeyWow64_32Key | kKeyWow64_64Key, kNative64, kPath},
      {kKeyWow64_32Key | kKeyQueryValue, kNative64, kRedirected},
      // A 32-bit process on a 64-bit system reads the 32-bit view by default.
      {0, {.is_x86_system = false, .is_wow64 = true}, kRedirected},
      {kKeyWow64_64Key, {.is_x86_system = false, .is_wow64 = true}, kPath},
      // A 32-bit system has one view.
      {kKeyWow64_32Key, {.is_x86_system = true, .is_wow64 = false}, kPath},
  };
  for (const auto& c : kCases) {
    std::wstring path = kPath;
    ApplyWow64Redirection(RegistryRoot::MACHINE, c.access, c.facts, &path);
    EXPECT_EQ(path, c.out) << "access " << c.access << " wow64 "
                           << c.facts.is_wow64;
  }
  std::wstring empty;
  ApplyWow64Redirection(RegistryRoot::MACHINE, kKeyWow64_32Key, kNative64,
                        &empty);
  EXPECT_EQ(empty, L"");
}

}  // namespace
}  // namespace install_modes
