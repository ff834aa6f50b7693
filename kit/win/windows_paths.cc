#include "kit/win/windows_paths.h"

#include <windows.h>
// knownfolders.h needs the types of windows.h.
#include <knownfolders.h>

#include <initializer_list>
#include <string>

#include "kit/win/file_util.h"
#include "kit/win/shell_folders.h"

namespace kit {
namespace {

struct KnownFolderKey {
  int key;
  const KNOWNFOLDERID* folder;
};

constexpr KnownFolderKey kKnownFolderKeys[] = {
    {PATH_DESKTOP, &FOLDERID_Desktop},
    {PATH_PROGRAM_FILES_32, &FOLDERID_ProgramFilesX86},
    {PATH_COMMON_PROGRAMS, &FOLDERID_CommonPrograms},
    {PATH_USER_PROGRAMS, &FOLDERID_Programs},
    {PATH_COMMON_STARTUP, &FOLDERID_CommonStartup},
    {PATH_USER_STARTUP, &FOLDERID_Startup},
    {PATH_ROAMING_APP_DATA, &FOLDERID_RoamingAppData},
    {PATH_LOCAL_APP_DATA, &FOLDERID_LocalAppData},
    {PATH_APP_SHORTCUTS, &FOLDERID_ApplicationShortcuts},
    {PATH_COMMON_DESKTOP, &FOLDERID_PublicDesktop},
    {PATH_PROGRAM_FILES, &FOLDERID_ProgramFiles},
    {PATH_PROGRAM_FILES_64, &FOLDERID_ProgramFilesX64},
    {PATH_COMMON_APP_DATA, &FOLDERID_ProgramData},
};

bool KnownFolder(const KNOWNFOLDERID& folder, PathName* path) {
  std::wstring text;
  if (FAILED(GetShellFolders().GetKnownFolderPath(folder, 0, &text)) ||
      text.empty()) {
    return false;
  }
  *path = PathName(text);
  return true;
}

// The file of `module` (null: the program), however long its path.
bool ModuleFile(HMODULE module, PathName* path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(module, buffer.data(), size);
    if (length == 0) return false;
    if (length < size) {
      buffer.resize(length);
      *path = PathName(buffer);
      return true;
    }
    if (size >= 32768) return false;  // Longer than any Windows path.
    buffer.resize(size * 2);
  }
}

bool CodeModuleFile(PathName* path) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<const wchar_t*>(&CodeModuleFile),
                            &module)) {
    return false;
  }
  return ModuleFile(module, path);
}

bool TempDirectory(PathName* path) {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return false;
  std::wstring text(buffer, length);
  // "C:\Users\me\Temp\" names a directory; its own path has no separator at
  // the end, while a root ("C:\") keeps it.
  while (text.size() > 3 && PathName::IsSeparator(text.back())) text.pop_back();
  *path = PathName(text);
  return true;
}

// `key`'s answer followed by `components`.
bool Below(int key, std::initializer_list<const wchar_t*> components,
           PathName* path) {
  PathName base;
  if (!GetPathLookup().Get(key, &base)) return false;
  for (const wchar_t* component : components) base = base.Append(component);
  *path = base;
  return true;
}

bool SystemTemp(PathName* path) {
  PathName windows;
  if (KnownFolder(FOLDERID_Windows, &windows)) {
    const PathName system_temp = windows.Append(L"SystemTemp");
    if (DirectoryExists(system_temp)) {
      *path = system_temp;
      return true;
    }
  }
  return GetPathLookup().Get(PATH_PROGRAM_FILES, path);
}

bool KitPathProvider(int key, PathName* path) {
  for (const KnownFolderKey& entry : kKnownFolderKeys) {
    if (entry.key == key) return KnownFolder(*entry.folder, path);
  }
  PathName file;
  switch (key) {
    case PATH_PROGRAM_FILE:
      return ModuleFile(nullptr, path);
    case PATH_PROGRAM_DIR:
      if (!GetPathLookup().Get(PATH_PROGRAM_FILE, &file)) return false;
      *path = file.DirName();
      return true;
    case PATH_MODULE_DIR:
      if (!CodeModuleFile(&file)) return false;
      *path = file.DirName();
      return true;
    case PATH_ASSETS_DIR:
    case PATH_GENERATED_TEST_DATA:
      return GetPathLookup().Get(PATH_MODULE_DIR, path);
    case PATH_TEMP_DIR:
      return TempDirectory(path);
    case PATH_SOURCE_ROOT:
      if (!GetPathLookup().Get(PATH_PROGRAM_DIR, &file)) return false;
      *path = file.DirName().DirName();
      return true;
    case PATH_QUICK_LAUNCH:
      return Below(PATH_ROAMING_APP_DATA,
                   {L"Microsoft", L"Internet Explorer", L"Quick Launch"}, path);
    case PATH_TASKBAR_PINS:
      return Below(PATH_QUICK_LAUNCH, {L"User Pinned", L"TaskBar"}, path);
    case PATH_SYSTEM_TEMP:
      return SystemTemp(path);
    default:
      return false;
  }
}

}  // namespace

PathLookup& GetPathLookup() {
  static PathLookup* lookup = [] {
    auto* created = new PathLookup();
    created->RegisterProvider(&KitPathProvider, 0, kKitPathKeyEnd);
    return created;
  }();
  return *lookup;
}

}  // namespace kit
