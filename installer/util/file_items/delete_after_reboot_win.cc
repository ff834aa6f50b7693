#include "installer/util/file_items/delete_after_reboot_win.h"

#include <string_view>
#include <utility>

#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using kit::PathName;

constexpr wchar_t kPendingMovesValue[] = L"PendingFileRenameOperations";

struct PendingMovesKey {
  HKEY root = HKEY_LOCAL_MACHINE;
  std::wstring path = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
};

PendingMovesKey& Location() {
  static PendingMovesKey* location = new PendingMovesKey;
  return *location;
}

// A path that names something below a drive or share root: after its last colon
// there must be a character other than dots and separators.
bool IsSafeDirectoryNameForDeletion(std::wstring_view path) {
  const size_t colon = path.rfind(L':');
  const std::wstring_view rest =
      colon == std::wstring_view::npos ? path : path.substr(colon + 1);
  return rest.find_first_not_of(L"./\\") != std::wstring_view::npos;
}

std::wstring GetShortPathOrSelf(const std::wstring& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  if (length >= 1 && length < MAX_PATH) return std::wstring(buffer, length);
  return path;
}

bool MatchesPendingDeletePath(const std::wstring& needle,
                              const std::wstring& source) {
  const std::wstring converted =
      GetShortPathOrSelf(std::wstring(StripPendingMovePrefixes(source)));
  if (converted.size() < needle.size()) return false;
  const int length = static_cast<int>(needle.size());
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                          converted.data(), length, needle.data(),
                          length) == CSTR_EQUAL &&
         EndsAtPathBoundary(converted, needle.size());
}

}  // namespace

bool ScheduleEntryDeleteAfterReboot(const PathName& path) {
  FileSystem& fs = GetFileSystem();
  const DWORD attributes = fs.GetAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    PLOG(WARNING) << path.value() << " does not exist.";
    return false;
  }
  DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    flags |= MOVEFILE_REPLACE_EXISTING;
  if (!fs.MovePath(path, PathName(), flags)) {
    PLOG(ERROR) << "Could not schedule " << path.value() << " for deletion.";
    return false;
  }
  VLOG(1) << "Scheduled for deletion: " << path.value();
  return true;
}

bool ScheduleDirectoryDeleteAfterReboot(const PathName& path) {
  if (!IsSafeDirectoryNameForDeletion(path.value())) {
    LOG(ERROR) << "Unsafe directory name for deletion: " << path.value();
    return false;
  }
  FileSystem& fs = GetFileSystem();
  const DWORD attributes = fs.GetAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    PLOG(ERROR) << "Could not GetFileAttributes for " << path.value();
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    LOG(ERROR) << "Scheduled directory is not a directory: " << path.value();
    return false;
  }
  // What a link points to belongs elsewhere: only the link itself goes.
  if (IsDirectoryLink(attributes)) return ScheduleEntryDeleteAfterReboot(path);

  std::vector<FileSystem::Entry> children;
  fs.ListChildren(
      path, &children);  // What cannot be listed cannot be scheduled either.
  for (const FileSystem::Entry& child : children) {
    if (child.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!ScheduleEntryDeleteAfterReboot(child.path)) {
      LOG(ERROR) << "Failed to schedule file for deletion: "
                 << child.path.value();
      return false;
    }
  }
  for (const FileSystem::Entry& child : children) {
    if (!(child.attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    const bool scheduled = IsDirectoryLink(child.attributes)
                               ? ScheduleEntryDeleteAfterReboot(child.path)
                               : ScheduleDirectoryDeleteAfterReboot(child.path);
    if (!scheduled) {
      LOG(ERROR) << "Failed to schedule subdirectory for deletion: "
                 << child.path.value();
      return false;
    }
  }
  // The contents are scheduled, which is what matters; the directory may still
  // be listed.
  if (!ScheduleEntryDeleteAfterReboot(path)) {
    LOG(ERROR) << "Failed to schedule directory for deletion: " << path.value();
  }
  return true;
}

HRESULT ReadPendingMoves(std::vector<PendingMove>* moves) {
  moves->clear();
  const PendingMovesKey& location = Location();
  kit::RegistryKey key;
  if (key.Open(location.root, location.path, KEY_QUERY_VALUE) !=
      ERROR_SUCCESS) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  uint8_t probe = 0;
  DWORD size = sizeof(probe);
  DWORD type = REG_NONE;
  LONG result = key.ReadValue(kPendingMovesValue, &probe, &size, &type);
  if (result == ERROR_FILE_NOT_FOUND)
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  if (result == ERROR_SUCCESS) return S_OK;
  if (result != ERROR_MORE_DATA) return HRESULT_FROM_WIN32(result);
  if (type != REG_MULTI_SZ || size % 2 != 0) return E_UNEXPECTED;
  std::vector<uint8_t> data;
  result = key.ReadBinaryValue(kPendingMovesValue, &data, &type);
  if (result != ERROR_SUCCESS) return HRESULT_FROM_WIN32(result);
  return ParsePendingMoves(data.data(), data.size(), moves) ? S_OK
                                                            : E_INVALIDARG;
}

bool RemovePendingDeletesUnder(const PathName& path) {
  std::vector<PendingMove> moves;
  const HRESULT read = ReadPendingMoves(&moves);
  if (read == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return true;
  if (FAILED(read)) return false;

  const std::wstring needle = GetShortPathOrSelf(path.value());
  std::vector<PendingMove> kept;
  for (PendingMove& move : moves) {
    if (!MatchesPendingDeletePath(needle, move.source))
      kept.push_back(std::move(move));
  }
  if (kept.size() == moves.size()) return true;

  const PendingMovesKey& location = Location();
  kit::RegistryKey key;
  if (key.Create(location.root, location.path,
                 KEY_CREATE_SUB_KEY | KEY_SET_VALUE) != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to open session manager key for writing.";
    return false;
  }
  if (kept.empty()) return key.DeleteValue(kPendingMovesValue) == ERROR_SUCCESS;
  const std::vector<uint8_t> data = BuildPendingMovesValue(kept);
  return key.WriteValue(kPendingMovesValue, data.data(),
                        static_cast<DWORD>(data.size()),
                        REG_MULTI_SZ) == ERROR_SUCCESS;
}

ScopedPendingMovesKeyOverride::ScopedPendingMovesKeyOverride(
    HKEY root, std::wstring key_path)
    : previous_root_(Location().root),
      previous_path_(std::move(Location().path)) {
  Location().root = root;
  Location().path = std::move(key_path);
}

ScopedPendingMovesKeyOverride::~ScopedPendingMovesKeyOverride() {
  Location().root = previous_root_;
  Location().path = std::move(previous_path_);
}

}  // namespace installer
