#ifndef INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_CONDITIONS_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_CONDITIONS_WIN_H_

// Conditions on the file system for a ConditionalWorkItem.

#include "installer/util/work_items/conditional_work_item.h"
#include "kit/path_name.h"

namespace installer {

// True when the path exists, as a file or a directory.
class FileExistsCondition : public WorkItemCondition {
 public:
  explicit FileExistsCondition(const kit::PathName& path);
  ~FileExistsCondition() override;
  bool ShouldRun() const override;

 private:
  kit::PathName path_;
};

// True when the file exists but cannot be opened for writing, typically
// because a running program holds it.
class FileInUseCondition : public WorkItemCondition {
 public:
  explicit FileInUseCondition(const kit::PathName& path);
  ~FileInUseCondition() override;
  bool ShouldRun() const override;

 private:
  kit::PathName path_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_CONDITIONS_WIN_H_
