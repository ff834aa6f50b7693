#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_STATUS_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_STATUS_H_

namespace installer {

// The outcome of unpacking an archive. The values are recorded in histograms
// (with 15 as the exclusive maximum) and must not change; 5, 8, 9, 10 and 12
// are not used.
enum UnPackStatus {
  UnpackSucceeded = 0,
  // No archive file, or an empty in-memory archive.
  UnpackArchiveNotFound = 1,
  // The archive file exists but cannot be opened.
  UnpackArchiveOpenFailed = 2,
  // The archive's headers cannot be read.
  UnpackArchiveUnreadable = 3,
  // An entry cannot be decoded or its file committed.
  UnpackExtractFailed = 4,
  UnpackNoEntryName = 6,
  // An entry's path is refused, or its output cannot be created.
  UnpackOutputFailed = 7,
  UnpackOutOfMemory = 11,
  UnpackDiskFull = 13,
  UnpackIoDeviceError = 14,
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_STATUS_H_
