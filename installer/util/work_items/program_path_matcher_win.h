#ifndef INSTALLER_UTIL_WORK_ITEMS_PROGRAM_PATH_MATCHER_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_PROGRAM_PATH_MATCHER_WIN_H_

#include <windows.h>

#include <string>

#include "installer/util/work_items/registry_util_win.h"
#include "kit/path_name.h"
#include "kit/win/opened_file.h"

namespace installer {

// Matches a command line whose program is a given file: the same path
// ignoring case, or another path to the same file (same volume and file
// index, as through a hard link). When the file cannot be opened only the
// text comparison counts.
class ProgramPathMatcher : public RegistryValueMatcher {
 public:
  explicit ProgramPathMatcher(const kit::PathName& path);
  ~ProgramPathMatcher() override;

  // Parses `value` as a command line and tests its program.
  bool Evaluate(const std::wstring& value) const override;
  bool EvaluatePath(const kit::PathName& candidate) const;

 private:
  kit::PathName path_;
  kit::OpenedFile file_;
  BY_HANDLE_FILE_INFORMATION file_info_ = {};
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_PROGRAM_PATH_MATCHER_WIN_H_
