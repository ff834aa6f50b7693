#include "installer/util/work_items/work_item_conditions_win.h"

#include <windows.h>

#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"

namespace installer {

FileExistsCondition::FileExistsCondition(const kit::PathName& path)
    : path_(path) {}

FileExistsCondition::~FileExistsCondition() = default;

bool FileExistsCondition::ShouldRun() const { return kit::PathExists(path_); }

FileInUseCondition::FileInUseCondition(const kit::PathName& path)
    : path_(path) {}

FileInUseCondition::~FileInUseCondition() = default;

bool FileInUseCondition::ShouldRun() const {
  kit::OwnedHandle file(
      ::CreateFileW(path_.value().c_str(), FILE_WRITE_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.is_valid()) return false;
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace installer
