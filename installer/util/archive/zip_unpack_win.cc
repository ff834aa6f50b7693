#include "installer/util/archive/zip_unpack_win.h"

#include <windows.h>

#include <memory>

#include "installer/util/archive/archive_entry_path.h"
#include "installer/util/archive/zip_reader.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

bool UnzipFile(ZipReader& reader, const ZipEntry& entry,
               const kit::PathName& target) {
  if (!kit::CreateDirectoryAndGetError(target.DirName(), nullptr)) {
    PLOG(ERROR) << "Cannot create the directory of " << target.value();
    return false;
  }
  // A new file only: a second entry of the same name (in any letter case)
  // must not replace the first one's bytes after they were checked.
  kit::OpenedFile file(target, kit::OpenedFile::FLAG_CREATE |
                                   kit::OpenedFile::FLAG_WRITE |
                                   kit::OpenedFile::FLAG_EXCLUSIVE_WRITE);
  if (!file.IsValid()) {
    PLOG(ERROR) << "Cannot create " << target.value();
    return false;
  }
  bool write_failed = false;
  const ZipResult result =
      reader.ReadEntry(entry, [&](std::span<const uint8_t> bytes) {
        write_failed =
            file.WriteAtCurrentPos(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<int>(bytes.size())) !=
            static_cast<int>(bytes.size());
        return !write_failed;
      });
  if (result == ZipResult::kOk) return true;
  if (write_failed) {
    PLOG(ERROR) << "Cannot write " << target.value();
  } else {
    LOG(ERROR) << "Archive entry " << entry.name << ": "
               << ZipResultText(result);
  }
  file.Close();
  kit::RemoveFile(target);
  return false;
}

}  // namespace

bool UnzipToDirectory(ArchiveSource* source, const kit::PathName& destination) {
  ZipResult result;
  const std::unique_ptr<ZipReader> reader = ZipReader::Open(source, &result);
  if (!reader) {
    LOG(ERROR) << "Cannot open the ZIP archive: " << ZipResultText(result);
    return false;
  }
  for (const ZipEntry& entry : reader->entries()) {
    if (entry.path.empty() ||
        !IsSafeArchiveEntryPath(destination, entry.path)) {
      LOG(ERROR) << "Refusing the archive entry \"" << entry.name << "\"";
      return false;
    }
    const kit::PathName target = destination.Append(entry.path);
    if (entry.is_directory) {
      if (!kit::CreateDirectoryAndGetError(target, nullptr)) {
        PLOG(ERROR) << "Cannot create " << target.value();
        return false;
      }
    } else if (!UnzipFile(*reader, entry, target)) {
      return false;
    }
  }
  return true;
}

}  // namespace installer
