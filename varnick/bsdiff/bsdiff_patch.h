#ifndef VARNICK_BSDIFF_BSDIFF_PATCH_H_
#define VARNICK_BSDIFF_BSDIFF_PATCH_H_

#include "varnick/bsdiff/bsdiff_status.h"

namespace varnick {

// Rebuilds the file at `new_path` from `old_path` and the bsdiff-style patch at
// `patch_path`. The new file is created only after the old file passed its size
// and checksum tests; after a later failure it stays, partly written, for the
// caller to delete.
BsdiffStatus ApplyBsdiffPatch(const wchar_t* old_path,
                              const wchar_t* patch_path,
                              const wchar_t* new_path);

}  // namespace varnick

#endif  // VARNICK_BSDIFF_BSDIFF_PATCH_H_
