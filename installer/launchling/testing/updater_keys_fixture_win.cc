#include "installer/launchling/testing/updater_keys_fixture_win.h"

#include <vector>

namespace launchling::test_support {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;
using install_modes::test_support::WriteValue;

constexpr wchar_t kUninstallKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\nimbrook "
    L"Kestrav";
constexpr const wchar_t* kAppGuids[] = {kStableAppGuid, kBetaAppGuid,
                                        kDevAppGuid, kNightlyAppGuid};

}  // namespace

std::wstring Dword(DWORD value) { return L"dword:" + std::to_wstring(value); }
std::wstring Sz(const std::wstring& text) { return L"sz:" + text; }

UpdaterKeysTest::UpdaterKeysTest() { RemoveAll(); }

UpdaterKeysTest::~UpdaterKeysTest() { RemoveAll(); }

void UpdaterKeysTest::RemoveAll() {
  for (const wchar_t* guid : kAppGuids) {
    DeleteTree(HKEY_CURRENT_USER, ClientStatePath(guid));
    DeleteTree(HKEY_LOCAL_MACHINE, ClientStatePath(guid));
  }
  // The Uninstall key is the product's entry: only the cleanup value goes, and
  // the key itself only when that leaves it empty.
  HKEY key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKeyPath, 0, KEY_ALL_ACCESS,
                      &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, L"TreskInstallerCleanup");
    DWORD subkeys = 1;
    DWORD values = 1;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr,
                       nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(key);
    if (subkeys == 0 && values == 0) {
      ::RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKeyPath);
    }
  }
}

std::wstring UpdaterKeysTest::ClientStatePath(const wchar_t* app_guid) {
  return std::wstring(L"Software\\OrvaneSoftware\\Update\\ClientState\\") +
         app_guid;
}

HKEY UpdaterKeysTest::Root(bool system_level) {
  return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

void UpdaterKeysTest::CreateClientState(bool system_level,
                                        const wchar_t* app_guid) {
  HKEY key;
  ASSERT_EQ(
      ::RegCreateKeyExW(Root(system_level), ClientStatePath(app_guid).c_str(),
                        0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                        &key, nullptr),
      ERROR_SUCCESS);
  ::RegCloseKey(key);
}

bool UpdaterKeysTest::ClientStateExists(bool system_level,
                                        const wchar_t* app_guid) {
  return KeyExists(Root(system_level), KEY_WOW64_32KEY,
                   ClientStatePath(app_guid));
}

void UpdaterKeysTest::WriteClientStateString(bool system_level,
                                             const wchar_t* name,
                                             const std::wstring& value,
                                             const wchar_t* app_guid) {
  ASSERT_TRUE(WriteString(Root(system_level), KEY_WOW64_32KEY,
                          ClientStatePath(app_guid), name, value));
}

void UpdaterKeysTest::WriteClientStateDword(bool system_level,
                                            const wchar_t* name, DWORD value,
                                            const wchar_t* app_guid) {
  ASSERT_TRUE(WriteDword(Root(system_level), KEY_WOW64_32KEY,
                         ClientStatePath(app_guid), name, value));
}

std::map<std::wstring, std::wstring> UpdaterKeysTest::ClientStateValues(
    bool system_level, const wchar_t* app_guid, REGSAM view) {
  std::map<std::wstring, std::wstring> values;
  HKEY key;
  if (::RegOpenKeyExW(Root(system_level), ClientStatePath(app_guid).c_str(), 0,
                      KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD name_chars = 256;
    std::vector<BYTE> data(4096);
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (::RegEnumValueW(key, index, name, &name_chars, nullptr, &type,
                        data.data(), &size) != ERROR_SUCCESS) {
      break;
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
      values[name] = Dword(*reinterpret_cast<const DWORD*>(data.data()));
    } else if (type == REG_SZ) {
      std::wstring text(reinterpret_cast<const wchar_t*>(data.data()),
                        size / sizeof(wchar_t));
      if (!text.empty() && text.back() == L'\0') text.pop_back();
      values[name] = Sz(text);
    } else {
      values[name] = L"type " + std::to_wstring(type);
    }
  }
  ::RegCloseKey(key);
  return values;
}

void UpdaterKeysTest::WriteCleanupValue(DWORD type, const void* data,
                                        DWORD size) {
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, 0, kUninstallKeyPath,
                         L"TreskInstallerCleanup", type, data, size));
}

}  // namespace launchling::test_support
