// The factories and list operations of the file items; they live with the file
// items so that the registry side of the framework builds without them.
#include <memory>

#include "installer/util/file_items/copy_tree_work_item.h"
#include "installer/util/file_items/create_dir_work_item_win.h"
#include "installer/util/file_items/delete_tree_work_item.h"
#include "installer/util/file_items/move_tree_work_item.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer {

using kit::PathName;

std::unique_ptr<CopyTreeWorkItem> WorkItem::CreateCopyTreeWorkItem(
    const PathName& source, const PathName& destination,
    const PathName& temp_dir) {
  return std::make_unique<CopyTreeWorkItem>(source, destination, temp_dir);
}

std::unique_ptr<CreateDirWorkItem> WorkItem::CreateCreateDirWorkItem(
    const PathName& path) {
  return std::make_unique<CreateDirWorkItem>(path);
}

std::unique_ptr<DeleteTreeWorkItem> WorkItem::CreateDeleteTreeWorkItem(
    const PathName& path, const PathName& temp_dir) {
  return std::make_unique<DeleteTreeWorkItem>(path, temp_dir);
}

std::unique_ptr<MoveTreeWorkItem> WorkItem::CreateMoveTreeWorkItem(
    const PathName& source, const PathName& destination,
    const PathName& temp_dir, MoveTreeOptions options) {
  return std::make_unique<MoveTreeWorkItem>(source, destination, temp_dir,
                                            options);
}

CopyTreeWorkItem* WorkItemList::AddCopyTreeWorkItem(const PathName& source,
                                                    const PathName& destination,
                                                    const PathName& temp_dir) {
  return Append(
      WorkItem::CreateCopyTreeWorkItem(source, destination, temp_dir));
}

CreateDirWorkItem* WorkItemList::AddCreateDirWorkItem(const PathName& path) {
  return Append(WorkItem::CreateCreateDirWorkItem(path));
}

DeleteTreeWorkItem* WorkItemList::AddDeleteTreeWorkItem(
    const PathName& path, const PathName& temp_dir) {
  return Append(WorkItem::CreateDeleteTreeWorkItem(path, temp_dir));
}

MoveTreeWorkItem* WorkItemList::AddMoveTreeWorkItem(const PathName& source,
                                                    const PathName& destination,
                                                    const PathName& temp_dir,
                                                    MoveTreeOptions options) {
  return Append(
      WorkItem::CreateMoveTreeWorkItem(source, destination, temp_dir, options));
}

}  // namespace installer
