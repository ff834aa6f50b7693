#ifndef INSTALLER_SETUP_MSI_TESTING_MSI_PACKAGE_KEYS_WIN_H_
#define INSTALLER_SETUP_MSI_TESTING_MSI_PACKAGE_KEYS_WIN_H_

// Test support: the keys in which Windows Installer records a package's
// properties, made as it leaves them for a product code of the test's own,
// so that tests in the shared prefix never meet.

#include <windows.h>

#include <optional>
#include <string>

namespace installer::test_support {

class ScopedMsiPackageKeys {
 public:
  enum Key { kInstallProperties, kUninstall64, kUninstall32 };
  static constexpr Key kAllKeys[] = {kInstallProperties, kUninstall64,
                                     kUninstall32};

  // The values Create writes.
  static constexpr wchar_t kOldVersion[] = L"1.0.0.0";
  static constexpr DWORD kOldSize = 1000;
  static constexpr wchar_t kOldDate[] = L"20200101";

  // A random product code; no key is made yet.
  ScopedMsiPackageKeys();
  ScopedMsiPackageKeys(const ScopedMsiPackageKeys&) = delete;
  ScopedMsiPackageKeys& operator=(const ScopedMsiPackageKeys&) = delete;
  // Deletes every key of the product code.
  ~ScopedMsiPackageKeys();

  // "01234567-89AB-CDEF-0123-456789ABCDEF": upper case, no braces.
  const std::wstring& product_code() const { return product_code_; }

  // Makes `key` with "DisplayVersion" kOldVersion, "EstimatedSize" kOldSize
  // and "InstallDate" kOldDate, all but `missing` (none when null).
  void Create(Key key, const wchar_t* missing = nullptr) const;

  // The key's path under HKEY_LOCAL_MACHINE.
  std::wstring PathOf(Key key) const;
  bool Exists(Key key) const;
  std::optional<std::wstring> ReadString(Key key, const wchar_t* name) const;
  std::optional<DWORD> ReadDword(Key key, const wchar_t* name) const;
  // Every key with its values as text, for "nothing changed".
  std::wstring Dump() const;

 private:
  static REGSAM ViewOf(Key key);

  std::wstring product_code_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_MSI_TESTING_MSI_PACKAGE_KEYS_WIN_H_
