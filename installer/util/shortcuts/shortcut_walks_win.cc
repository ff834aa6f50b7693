#include "installer/util/shortcuts/shortcut_walks_win.h"

#include <functional>
#include <memory>
#include <string>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/shortcuts/shortcut_paths_win.h"
#include "installer/util/shortcuts/taskbar_pins_win.h"
#include "installer/util/work_items/program_path_matcher_win.h"
#include "kit/logging.h"
#include "kit/win/directory_walker.h"
#include "kit/win/shortcut_link.h"

namespace installer {
namespace {

using ShortcutAction = std::function<bool(const kit::PathName& shortcut)>;

// Accepts a shortcut whose target is one of the given programs and, when
// `require_arguments`, that carries arguments.
class ShortcutTargetFilter {
 public:
  ShortcutTargetFilter(const std::vector<kit::PathName>& targets,
                       bool require_arguments)
      : require_arguments_(require_arguments) {
    for (const kit::PathName& target : targets)
      matchers_.push_back(std::make_unique<ProgramPathMatcher>(target));
  }

  bool Match(const kit::PathName& target, const std::wstring& arguments) const {
    if (require_arguments_ && arguments.empty()) return false;
    for (const auto& matcher : matchers_) {
      if (matcher->EvaluatePath(target)) return true;
    }
    return false;
  }

 private:
  std::vector<std::unique_ptr<ProgramPathMatcher>> matchers_;
  const bool require_arguments_;
};

bool ForEachMatchingShortcut(ShortcutLocation location, ShortcutLevel level,
                             const ShortcutTargetFilter& filter,
                             const ShortcutAction& action) {
  if (location == QUICK_LAUNCH && level == ALL_USERS) return true;
  kit::PathName folder;
  if (!GetShortcutPath(location, level, &folder)) {
    LOG(WARNING) << "Cannot find path at location " << location;
    return false;
  }
  // The whole listing comes first, so that actions that delete files cannot
  // disturb it.
  std::vector<kit::PathName> shortcuts;
  kit::DirectoryWalker walker(folder, false, kit::DirectoryWalker::FILES,
                              L"*.lnk");
  for (kit::PathName path = walker.Next(); !path.empty(); path = walker.Next())
    shortcuts.push_back(path);
  bool success = true;
  if (walker.error() != 0) {
    LOG(ERROR) << "Cannot list shortcuts at " << folder.value() << ": "
               << kit::SystemErrorCodeToString(walker.error());
    success = false;
  }
  for (const kit::PathName& shortcut : shortcuts) {
    kit::ShortcutLinkProperties link;
    if (!kit::ResolveShortcutProperties(
            shortcut,
            kit::ShortcutLinkProperties::TARGET |
                kit::ShortcutLinkProperties::ARGUMENTS,
            &link)) {
      LOG(ERROR) << "Cannot resolve shortcut at " << shortcut.value();
      success = false;
      continue;
    }
    if (filter.Match(link.target, link.arguments) && !action(shortcut))
      success = false;
  }
  return success;
}

bool UnpinAction(const kit::PathName& shortcut) {
  VLOG(1) << "Trying to unpin from taskbar " << shortcut.value();
  if (!UnpinShortcutFromTaskbar(shortcut)) {
    VLOG(1) << shortcut.value()
            << " wasn't pinned to taskbar (or the unpin failed).";
  }
  return true;
}

bool DeleteAction(const kit::PathName& shortcut) {
  if (GetFileSystem().DeleteOneFile(shortcut)) return true;
  PLOG(ERROR) << "Failed to remove " << shortcut.value();
  return false;
}

// The apps folder and the application-shortcuts subfolder are the browser's
// own, so they go once nothing is left in them.
bool RemoveFolderIfEmpty(ShortcutLocation location, ShortcutLevel level) {
  kit::PathName folder;
  if (!GetShortcutPath(location, level, &folder)) {
    LOG(WARNING) << "Cannot find path at location " << location;
    return false;
  }
  std::vector<FileSystem::Entry> children;
  if (GetFileSystem().ListChildren(folder, &children) != 0 ||
      !children.empty()) {
    return true;
  }
  if (GetFileSystem().RemoveEmptyDirectory(folder)) return true;
  LOG(ERROR) << "Cannot remove folder " << folder.value();
  return false;
}

bool RetargetAction(const ProgramPathMatcher& old_target,
                    const kit::PathName& new_target,
                    const kit::PathName& shortcut) {
  kit::ShortcutLinkProperties update;
  update.set_target(new_target);
  kit::ShortcutLinkProperties current;
  if (!kit::ResolveShortcutProperties(
          shortcut, kit::ShortcutLinkProperties::ICON, &current)) {
    LOG(ERROR) << "Failed to resolve " << shortcut.value();
  } else if (old_target.EvaluatePath(current.icon)) {
    update.set_icon(new_target, current.icon_index);
  }
  if (kit::CreateOrUpdateShortcutLink(shortcut, update,
                                      kit::ShortcutLinkMode::kUpdateExisting)) {
    return true;
  }
  LOG(ERROR) << "Failed to retarget " << shortcut.value();
  return false;
}

}  // namespace

bool RemoveShortcutsForTargets(ShortcutLocation location, ShortcutLevel level,
                               const std::vector<kit::PathName>& targets) {
  CHECK(location <= STARTUP) << "Unknown shortcut location " << location;
  const ShortcutTargetFilter filter(targets, /*require_arguments=*/false);
  if (!ForEachMatchingShortcut(
          location, level, filter,
          location == TASKBAR_PINS ? UnpinAction : DeleteAction)) {
    return false;
  }
  if (location == START_MENU_APPS_FOLDER || location == APP_SHORTCUTS)
    return RemoveFolderIfEmpty(location, level);
  return true;
}

void RemoveAllShortcutsForTargets(ShortcutLevel level,
                                  const std::vector<kit::PathName>& targets) {
  for (ShortcutLocation location :
       {DESKTOP, QUICK_LAUNCH, START_MENU_ROOT, START_MENU_APPS_FOLDER,
        TASKBAR_PINS, APP_SHORTCUTS, STARTUP}) {
    RemoveShortcutsForTargets(location, level, targets);
  }
}

bool RetargetShortcuts(ShortcutLocation location, ShortcutLevel level,
                       const kit::PathName& old_target,
                       const kit::PathName& new_target) {
  CHECK(location <= STARTUP) << "Unknown shortcut location " << location;
  const ShortcutTargetFilter filter({old_target}, /*require_arguments=*/true);
  const ProgramPathMatcher old_matcher(old_target);
  return ForEachMatchingShortcut(
      location, level, filter, [&](const kit::PathName& shortcut) {
        return RetargetAction(old_matcher, new_target, shortcut);
      });
}

}  // namespace installer
