#ifndef INSTALLER_UTIL_PRODUCT_PATHS_USER_FOLDERS_WIN_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_USER_FOLDERS_WIN_H_

// The browser's user-data directories and the user's media folders. Each
// returns false when the folder it starts from cannot be found; `path` may
// then hold a partial value and must not be used. Nothing here touches the
// disk beyond asking where the folders are.

#include "kit/path_name.h"

namespace installer {

// Local application data, the product directory name, "User Data":
// %LOCALAPPDATA%\nimbrook\Kestrav-Beta\User Data. The install details must be
// set.
bool GetDefaultUserDataDirectory(kit::PathName* path);
// The same under roaming application data.
bool GetRoamingUserDataDirectory(kit::PathName* path);

// The user's Documents, Music, Pictures and Videos folders.
bool GetDocumentsFolder(kit::PathName* path);
bool GetMusicFolder(kit::PathName* path);
bool GetPicturesFolder(kit::PathName* path);
bool GetVideosFolder(kit::PathName* path);

// The Documents folder, then "Downloads".
bool GetDocumentsDownloadsFolder(kit::PathName* path);
// The user's Downloads folder; where the shell does not know it,
// GetDocumentsDownloadsFolder.
bool GetDownloadsFolder(kit::PathName* path);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_USER_FOLDERS_WIN_H_
