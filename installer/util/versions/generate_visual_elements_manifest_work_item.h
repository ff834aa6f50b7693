#ifndef INSTALLER_UTIL_VERSIONS_GENERATE_VISUAL_ELEMENTS_MANIFEST_WORK_ITEM_H_
#define INSTALLER_UTIL_VERSIONS_GENERATE_VISUAL_ELEMENTS_MANIFEST_WORK_ITEM_H_

// The work item that writes the browser's start-menu tile description beside
// its executable.

#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// Writes "tresk.VisualElementsManifest.xml" into the install directory
// `target_path`, naming the logos of `new_version`'s "VisualElements"
// directory with the install mode's logo suffix. An existing manifest makes
// it fail (the install deletes the old one first); a manifest that could not
// be written whole is removed. Rollback deletes only a manifest this item
// wrote. The install details must be set.
class GenerateVisualElementsManifestWorkItem : public WorkItem {
 public:
  GenerateVisualElementsManifestWorkItem(const kit::PathName& target_path,
                                         const kit::VersionNumber& new_version);
  ~GenerateVisualElementsManifestWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  const kit::PathName target_path_;
  const kit::VersionNumber new_version_;
  bool manifest_created_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_VERSIONS_GENERATE_VISUAL_ELEMENTS_MANIFEST_WORK_ITEM_H_
