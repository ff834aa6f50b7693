#ifndef INSTALLER_UTIL_VERSIONS_WOF_COMPRESSION_WIN_H_
#define INSTALLER_UTIL_VERSIONS_WOF_COMPRESSION_WIN_H_

// Storing a new version's locale packs compressed by the Windows Overlay
// Filter, once Windows itself has finished setting up.

#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"

namespace installer {

// Appends to `list` a best-effort item, never rolled back, that compresses
// the locale packs of `version_dir` (the new version's directory) — but only
// where the overlay filter's calls exist and the machine's "ImageState" says
// Windows setup is complete. The decision and any read error go to the
// "Setup.Install.WofLocalePak..." histograms.
void AddWofCompressionWorkItem(const kit::PathName& version_dir,
                               WorkItemList* list);

// Asks the overlay filter to store each "Locales\*.pak" of `version_dir`
// compressed, skipping packs it stores already. Failures leave a pack as it
// was; always true.
bool CompressLocalePacks(const kit::PathName& version_dir);

}  // namespace installer

#endif  // INSTALLER_UTIL_VERSIONS_WOF_COMPRESSION_WIN_H_
