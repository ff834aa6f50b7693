#ifndef INSTALLER_SETUP_UNPACK_ARCHIVE_PATCH_HELPER_WIN_H_
#define INSTALLER_SETUP_UNPACK_ARCHIVE_PATCH_HELPER_WIN_H_

// Rebuilding a file from an older one and a patch taken out of an archive:
// the Varnick applier first, the bsdiff-style one when Varnick refuses.

#include "kit/path_name.h"

namespace installer {

class ArchivePatchHelper {
 public:
  // `compressed_archive` holds the patch (empty when the caller unpacked it
  // already), `patch_source` is the old file and `target` the file to make;
  // `consumer` tags the unpack histogram.
  ArchivePatchHelper(const kit::PathName& working_directory,
                     const kit::PathName& compressed_archive,
                     const kit::PathName& patch_source,
                     const kit::PathName& target, int consumer);
  ArchivePatchHelper(const ArchivePatchHelper&) = delete;
  ArchivePatchHelper& operator=(const ArchivePatchHelper&) = delete;
  ~ArchivePatchHelper();

  // Unpacks the compressed archive into the working directory; its last file
  // becomes the patch. False when the unpack fails.
  bool Uncompress();

  // ApplyVarnickPatch, then ApplyBinaryPatch when that failed. The patch file
  // is deleted afterwards whatever the outcome; a target is left only by a
  // patch that applied.
  bool ApplyPatch();
  bool ApplyVarnickPatch();
  bool ApplyBinaryPatch();

  const kit::PathName& last_uncompressed_file() const {
    return last_uncompressed_file_;
  }
  void set_last_uncompressed_file(const kit::PathName& file) {
    last_uncompressed_file_ = file;
  }

 private:
  // Logs the failure of the applier named `applier` and removes what it left.
  void ReportFailure(const char* applier, int status);

  const kit::PathName working_directory_;
  const kit::PathName compressed_archive_;
  const kit::PathName patch_source_;
  const kit::PathName target_;
  const int consumer_;
  kit::PathName last_uncompressed_file_;
};

// Unpacks the patch in `compressed_archive` into `working_dir` and applies it
// to `patch_source`, giving `target`. The unpacked patch is deleted whatever
// the outcome.
bool UncompressAndPatch(const kit::PathName& working_dir,
                        const kit::PathName& compressed_archive,
                        const kit::PathName& patch_source,
                        const kit::PathName& target, int consumer);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_ARCHIVE_PATCH_HELPER_WIN_H_
