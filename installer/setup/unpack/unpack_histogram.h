#ifndef INSTALLER_SETUP_UNPACK_UNPACK_HISTOGRAM_H_
#define INSTALLER_SETUP_UNPACK_UNPACK_HISTOGRAM_H_

// The histogram of unpack outcomes, split by the kind of archive unpacked.

#include "installer/util/archive/archive_unpack_status.h"

namespace installer {

// What an unpack was for; it picks the histogram's suffix.
enum UnpackConsumer {
  kCompressedArchiveConsumer = 1,
  kUncompressedArchiveConsumer = 3,
};

// Records `status` in "Setup.Install.LzmaUnPackStatus_CompressedTreskArchive"
// or "..._UncompressedTreskArchive" for the two consumers above and in
// "Setup.Install.LzmaUnPackStatus_" for any other.
void RecordUnPackStatus(UnPackStatus status, int consumer);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_UNPACK_HISTOGRAM_H_
