#include "kit/testing/scratch_dir.h"

#include <filesystem>
#include <system_error>

namespace kit::test_support {

// On the host the standard library's walk deletes links without following
// them.
ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(path_.value()), error);
}

}  // namespace kit::test_support
