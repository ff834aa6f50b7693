#ifndef INSTALLER_UTIL_FILE_ITEMS_SELF_CLEANING_TEMP_DIR_WIN_H_
#define INSTALLER_UTIL_FILE_ITEMS_SELF_CLEANING_TEMP_DIR_WIN_H_

#include <string_view>

#include "kit/path_name.h"

namespace installer {

// A named temporary directory that removes itself, and every ancestor it had to
// create, when deleted or destroyed. What cannot be removed at once (a file
// still in use) is scheduled for deletion at the next restart, so no working
// directory is left behind.
class SelfCleaningTempDir {
 public:
  SelfCleaningTempDir();
  SelfCleaningTempDir(const SelfCleaningTempDir&) = delete;
  SelfCleaningTempDir& operator=(const SelfCleaningTempDir&) = delete;
  ~SelfCleaningTempDir();

  // Creates `parent`\`name` with whatever is missing above it. Fails on an
  // object that is already initialised.
  bool Initialize(const kit::PathName& parent, std::wstring_view name);
  // Removes the directory and the ancestors it created, scheduling at reboot
  // what stays. A failure keeps the object initialised, so a later call (or
  // destruction) tries again.
  bool Delete();

  // Empty while uninitialised.
  const kit::PathName& path() const { return temp_dir_; }

 private:
  // The highest directory still to be created on the way to `parent`; empty
  // when it exists.
  static kit::PathName FindFirstMissingAncestor(const kit::PathName& parent);

  // The highest ancestor that Initialize created; empty when the parent already
  // existed.
  kit::PathName base_dir_;
  kit::PathName temp_dir_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_SELF_CLEANING_TEMP_DIR_WIN_H_
