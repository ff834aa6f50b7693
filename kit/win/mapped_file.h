#ifndef KIT_WIN_MAPPED_FILE_H_
#define KIT_WIN_MAPPED_FILE_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "kit/path_name.h"
#include "kit/win/opened_file.h"

namespace kit {

// A read-only view of a whole file. Reading the view can fault when the file
// shrinks or the device fails underneath it; code that must survive that reads
// through a guard or uses OpenedFile::Read instead.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Opens `path` for reading (others may read it, not write it) and maps it.
  bool Initialize(const PathName& path);
  // Maps an open file, which the view keeps open. An empty file maps as an
  // empty view.
  bool Initialize(OpenedFile file);

  bool IsValid() const { return valid_; }
  const uint8_t* data() const { return data_; }
  size_t length() const { return length_; }

 private:
  void Reset();

  OpenedFile file_;
  HANDLE mapping_ = nullptr;
  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  bool valid_ = false;
};

}  // namespace kit

#endif  // KIT_WIN_MAPPED_FILE_H_
