#ifndef VARNICK_APPLY_PATCH_H_
#define VARNICK_APPLY_PATCH_H_

// The file entry points of the Varnick applier: rebuild a new file from an old
// one and a patch, by path or on opened files.

#include <string>

#include "kit/win/opened_file.h"
#include "varnick/patch_status.h"

namespace varnick {

// The three paths of one apply, for log lines and the output file.
struct PatchFileNames {
  std::wstring old_file;
  std::wstring new_file;
  std::wstring patch_file;
};

// Rebuilds `new_path` from `old_path` and the patch at `patch_path`. The new
// file is created (or truncated) at once and survives only a complete apply,
// unless `keep_output` is set.
PatchStatus ApplyPatchFromPaths(const std::wstring& old_path,
                                const std::wstring& patch_path,
                                const std::wstring& new_path, bool keep_output);

// As above on opened files, which it takes over and closes before returning. A
// file that failed to open is reported as "Invalid file.".
PatchStatus ApplyPatchFromFiles(kit::OpenedFile old_file,
                                kit::OpenedFile patch_file,
                                kit::OpenedFile new_file,
                                const PatchFileNames& names, bool keep_output);

}  // namespace varnick

#endif  // VARNICK_APPLY_PATCH_H_
