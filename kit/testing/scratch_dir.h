#ifndef KIT_TESTING_SCRATCH_DIR_H_
#define KIT_TESTING_SCRATCH_DIR_H_

// Test support: a fresh directory for one test, removed with everything in it
// when the scope ends. Builds on the host too.

#include <string>
#include <string_view>
#include <vector>

#include "kit/path_name.h"

namespace kit::test_support {

// An empty directory below GoogleTest's temporary directory, named after the
// running test with a random ending (test programs run side by side). On
// destruction it goes with everything below it: read-only files too, and links
// are removed, never followed.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  // The directory, without a separator at the end.
  const PathName& path() const { return path_; }
  // The directory with the platform's separator at the end, as Windows calls
  // that take a folder to put names into expect it.
  std::wstring PathWithSeparator() const;
  // `relative` inside the directory, joined with the platform's separator.
  PathName Append(std::wstring_view relative) const;
  // The names directly inside, sorted.
  std::vector<std::wstring> Names() const;

 private:
  PathName path_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_SCRATCH_DIR_H_
