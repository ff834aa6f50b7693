#include "installer/setup/registration_removal/delete_registry_key_preserving_win.h"

#include <algorithm>
#include <set>

#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// Room for any key name (255 characters) and most value names at once.
constexpr size_t kInitialNameLength = 256;
// The longest name RegEnumValueW is offered room for; a value name that does
// not fit even then cannot be deleted by name.
constexpr DWORD kMaxOfferedNameLength = 32767;
// Deleting an entry may reorder the rest, so a phase passes again until a
// pass deletes nothing; something that keeps adding new entries as fast as
// they go would keep that going for ever.
constexpr int kMaxPasses = 16;

bool IsASCII(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](wchar_t c) { return c < 0x80; });
}

// Names one kind of entry in log lines: "subkey" ... "under path".
struct EntryKind {
  const char* name;
  const char* where;
};

// Enumerates names with `enum_at` (RegEnumKeyExW or RegEnumValueW by index)
// and hands each one not in `skip` to `remove`, which returns whether it
// deleted the entry: then the next entry has moved into the same index;
// otherwise the name joins `skip`. A name met again after its deletion is
// being put back by someone else: it joins `skip` too.
template <typename EnumAt, typename Remove>
void RemoveEntries(EnumAt enum_at, Remove remove, std::set<std::wstring>* skip,
                   std::wstring_view key_path, EntryKind kind) {
  std::wstring buffer(kInitialNameLength, L'\0');
  std::set<std::wstring> removed;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool deleted_any = false;
    for (DWORD index = 0;;) {
      const DWORD offered = static_cast<DWORD>(
          std::min<size_t>(buffer.size(), kMaxOfferedNameLength));
      DWORD length = offered;
      const LONG result = enum_at(index, buffer.data(), &length);
      if (result == ERROR_MORE_DATA) {
        if (offered >= kMaxOfferedNameLength) return;
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (result == ERROR_NO_MORE_ITEMS) break;
      if (result != ERROR_SUCCESS) return;
      std::wstring name(buffer.data(), length);
      if (skip->count(name) == 0) {
        if (removed.count(name) != 0) {
          LOG(ERROR) << "Failed to delete " << kind.name << " " << name << " "
                     << kind.where << " " << key_path
                     << ": it came back after its deletion";
        } else if (remove(name)) {
          removed.insert(std::move(name));
          deleted_any = true;
          continue;
        }
      }
      skip->insert(std::move(name));
      ++index;
    }
    if (!deleted_any) return;
  }
  LOG(ERROR) << "Gave up deleting the " << kind.name << "s of " << key_path
             << " after " << kMaxPasses << " passes";
}

}  // namespace

void DeleteRegistryKeyPreserving(HKEY root, std::wstring_view key_path,
                                 const std::vector<std::wstring>& keep) {
  std::set<std::wstring> preserved;
  for (const std::wstring& name : keep)
    preserved.insert(kit::ToLowerASCII(name));

  kit::RegistryKey key;
  const LONG result = key.Open(
      root, key_path, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS);
  if (result != ERROR_SUCCESS) {
    LOG_IF(ERROR, result != ERROR_FILE_NOT_FOUND)
        << "Failed to open " << key_path << "; result = " << result;
    return;
  }

  std::set<std::wstring> skip;
  RemoveEntries(
      [&key](DWORD index, wchar_t* name, DWORD* length) {
        return key.EnumSubkey(index, name, length);
      },
      [&](const std::wstring& name) {
        if (IsASCII(name) && preserved.count(kit::ToLowerASCII(name)) != 0) {
          return false;
        }
        if (key.DeleteSubkeyTree(name) == ERROR_SUCCESS) return true;
        LOG(ERROR) << "Failed to delete subkey " << name << " under path "
                   << key_path;
        return false;
      },
      &skip, key_path, {"subkey", "under path"});

  if (skip.empty()) {
    // Without its subkeys: one that appeared after the walk was never judged
    // and may be one to keep.
    const LONG delete_result = key.DeleteKeyWithoutSubkeys();
    if (delete_result != ERROR_SUCCESS) {
      ::SetLastError(static_cast<DWORD>(delete_result));
      PLOG(ERROR) << "Failed to delete key " << key_path;
    }
    return;
  }

  skip.clear();
  RemoveEntries(
      [&key](DWORD index, wchar_t* name, DWORD* length) {
        return key.EnumValue(index, name, length, nullptr, nullptr, nullptr);
      },
      [&](const std::wstring& name) {
        if (key.DeleteValue(name) == ERROR_SUCCESS) return true;
        LOG(ERROR) << "Failed to delete value " << name << " in key "
                   << key_path;
        return false;
      },
      &skip, key_path, {"value", "in key"});
}

}  // namespace installer
