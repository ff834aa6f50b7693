#include "installer/util/operations/sentinels_win.h"

#include "installer/util/product_paths/path_provider_win.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {

bool FirstRunSentinelExists() {
  kit::PathName user_data;
  if (!kit::GetPathLookup().Get(PATH_USER_DATA, &user_data)) return true;
  return kit::PathExists(user_data.Append(L"First Run"));
}

bool GetEulaSentinelPath(kit::PathName* path) {
  kit::PathName user_data;
  if (!kit::GetPathLookup().Get(PATH_USER_DATA, &user_data)) return false;
  *path = user_data.Append(L"EULA Accepted");
  return true;
}

}  // namespace installer
