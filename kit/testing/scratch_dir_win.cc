#include "kit/testing/scratch_dir.h"

#include "kit/win/file_util.h"

namespace kit::test_support {

// The kit's tree removal clears read-only attributes and deletes links without
// following them; the standard library's walk would follow a directory link out
// of the tree here.
ScratchDir::~ScratchDir() {
  if (!path_.empty()) RemoveTree(path_);
}

}  // namespace kit::test_support
