#include "installer/util/product_paths/user_folders_win.h"

#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <string>

#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/win/shell_folders.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

bool UserDataDirectoryUnder(int app_data_key, kit::PathName* path) {
  kit::PathName app_data;
  if (!kit::GetPathLookup().Get(app_data_key, &app_data)) return false;
  *path = app_data.Append(GetProductInstallSubDirectory()).Append(L"User Data");
  return true;
}

bool ShellFolder(int csidl, kit::PathName* path) {
  std::wstring text;
  if (FAILED(kit::GetShellFolders().GetFolderPath(csidl, SHGFP_TYPE_CURRENT,
                                                  &text))) {
    return false;
  }
  *path = kit::PathName(text);
  return true;
}

}  // namespace

bool GetDefaultUserDataDirectory(kit::PathName* path) {
  return UserDataDirectoryUnder(kit::PATH_LOCAL_APP_DATA, path);
}

bool GetRoamingUserDataDirectory(kit::PathName* path) {
  return UserDataDirectoryUnder(kit::PATH_ROAMING_APP_DATA, path);
}

bool GetDocumentsFolder(kit::PathName* path) {
  return ShellFolder(CSIDL_PERSONAL, path);
}

bool GetMusicFolder(kit::PathName* path) {
  return ShellFolder(CSIDL_MYMUSIC, path);
}

bool GetPicturesFolder(kit::PathName* path) {
  return ShellFolder(CSIDL_MYPICTURES, path);
}

bool GetVideosFolder(kit::PathName* path) {
  return ShellFolder(CSIDL_MYVIDEO, path);
}

bool GetDocumentsDownloadsFolder(kit::PathName* path) {
  if (!GetDocumentsFolder(path)) return false;
  *path = path->Append(L"Downloads");
  return true;
}

bool GetDownloadsFolder(kit::PathName* path) {
  std::wstring text;
  if (SUCCEEDED(kit::GetShellFolders().GetKnownFolderPath(FOLDERID_Downloads, 0,
                                                          &text))) {
    *path = kit::PathName(text);
    return true;
  }
  return GetDocumentsDownloadsFolder(path);
}

}  // namespace installer
