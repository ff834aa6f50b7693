#include "installer/setup/component/staged_package_win.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "kit/win/opened_file.h"

namespace installer {

std::unique_ptr<ArchiveFileSource> StagePackage(const kit::PathName& package,
                                                const kit::PathName& staged) {
  kit::OpenedFile from(package, kit::OpenedFile::FLAG_OPEN |
                                    kit::OpenedFile::FLAG_READ |
                                    kit::OpenedFile::FLAG_SEQUENTIAL_SCAN);
  if (!from.IsValid()) return nullptr;
  // Without FLAG_SHARE_DELETE and with exclusive writing, nobody else may
  // change, replace or delete the copy while this handle is open.
  kit::OpenedFile to(staged, kit::OpenedFile::FLAG_CREATE |
                                 kit::OpenedFile::FLAG_READ |
                                 kit::OpenedFile::FLAG_WRITE |
                                 kit::OpenedFile::FLAG_EXCLUSIVE_WRITE);
  if (!to.IsValid()) return nullptr;
  std::vector<char> buffer(1 << 20);
  for (int64_t offset = 0;;) {
    const int got =
        from.Read(offset, buffer.data(), static_cast<int>(buffer.size()));
    if (got < 0) return nullptr;
    if (got == 0) break;
    if (to.Write(offset, buffer.data(), got) != got) return nullptr;
    offset += got;
  }
  auto source = std::make_unique<ArchiveFileSource>(std::move(to));
  if (!source->IsValid()) return nullptr;
  return source;
}

}  // namespace installer
