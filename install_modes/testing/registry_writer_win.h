#ifndef INSTALL_MODES_TESTING_REGISTRY_WRITER_WIN_H_
#define INSTALL_MODES_TESTING_REGISTRY_WRITER_WIN_H_

// Test support: writes and removes registry values through the Win32 registry
// functions, so that the native reader is checked against what Windows itself
// stores.

#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/testing/named_test_lock_win.h"

namespace install_modes::test_support {

// Stores `size` bytes of `data` as a value of `type`, creating the key. `view`
// is 0, KEY_WOW64_32KEY or KEY_WOW64_64KEY.
inline bool WriteValue(HKEY root, REGSAM view, const std::wstring& key_path,
                       const wchar_t* name, DWORD type, const void* data,
                       DWORD size) {
  HKEY key;
  if (::RegCreateKeyExW(root, key_path.c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG result = ::RegSetValueExW(key, name, 0, type,
                                       static_cast<const BYTE*>(data), size);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// A string value with its terminating NUL.
inline bool WriteString(HKEY root, REGSAM view, const std::wstring& key_path,
                        const wchar_t* name, const std::wstring& value,
                        DWORD type = REG_SZ) {
  return WriteValue(root, view, key_path, name, type, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

inline bool WriteDword(HKEY root, REGSAM view, const std::wstring& key_path,
                       const wchar_t* name, DWORD value) {
  return WriteValue(root, view, key_path, name, REG_DWORD, &value,
                    sizeof(value));
}

inline bool KeyExists(HKEY root, REGSAM view, const std::wstring& key_path) {
  HKEY key;
  if (::RegOpenKeyExW(root, key_path.c_str(), 0, KEY_READ | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

// Removes the key and everything below it in both views; a missing key is fine.
inline void DeleteTree(HKEY root, const std::wstring& key_path) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY key;
    if (::RegOpenKeyExW(root, key_path.c_str(), 0, KEY_ALL_ACCESS | view,
                        &key) == ERROR_SUCCESS) {
      ::RegDeleteTreeW(key, nullptr);
      ::RegCloseKey(key);
      ::RegDeleteKeyExW(root, key_path.c_str(), view, 0);
    }
  }
}

// Held while a test uses the updater's fixed key paths, which every test
// program of the run shares: test cases run in parallel processes.
class UpdaterKeysLock : public kit::test_support::NamedTestLock {
 public:
  UpdaterKeysLock() : NamedTestLock(L"Local\\KestravTestUpdaterKeysLock") {}
};

// Sets an environment variable for the scope and restores the previous state
// afterwards.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value)
      : name_(name) {
    std::wstring buffer(kMaxLength, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(name, buffer.data(), kMaxLength);
    had_value_ = length > 0 && length < kMaxLength;
    if (had_value_) old_value_.assign(buffer, 0, length);
    ::SetEnvironmentVariableW(name, value);
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) =
      delete;
  ~ScopedEnvironmentVariable() {
    ::SetEnvironmentVariableW(name_.c_str(),
                              had_value_ ? old_value_.c_str() : nullptr);
  }

 private:
  static constexpr DWORD kMaxLength = 32767;
  std::wstring name_;
  bool had_value_ = false;
  std::wstring old_value_;
};

}  // namespace install_modes::test_support

#endif  // INSTALL_MODES_TESTING_REGISTRY_WRITER_WIN_H_
