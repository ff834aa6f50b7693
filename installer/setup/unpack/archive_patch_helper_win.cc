#include "installer/setup/unpack/archive_patch_helper_win.h"

#include "installer/setup/unpack/unpack_histogram.h"
#include "installer/util/archive/archive_unpack_win.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "varnick/apply_patch.h"
#include "varnick/bsdiff/bsdiff_patch.h"

namespace installer {

ArchivePatchHelper::ArchivePatchHelper(const kit::PathName& working_directory,
                                       const kit::PathName& compressed_archive,
                                       const kit::PathName& patch_source,
                                       const kit::PathName& target,
                                       int consumer)
    : working_directory_(working_directory),
      compressed_archive_(compressed_archive),
      patch_source_(patch_source),
      target_(target),
      consumer_(consumer) {}

ArchivePatchHelper::~ArchivePatchHelper() = default;

bool ArchivePatchHelper::Uncompress() {
  const UnPackStatus status = UnPackArchive(
      compressed_archive_, working_directory_, &last_uncompressed_file_);
  RecordUnPackStatus(status, consumer_);
  return status == UnpackSucceeded;
}

bool ArchivePatchHelper::ApplyPatch() {
  const bool applied = ApplyVarnickPatch() || ApplyBinaryPatch();
  if (!last_uncompressed_file_.empty())
    kit::RemoveFile(last_uncompressed_file_);
  return applied;
}

bool ArchivePatchHelper::ApplyVarnickPatch() {
  if (last_uncompressed_file_.empty()) {
    LOG(ERROR) << "No patch file found in compressed archive.";
    return false;
  }
  const varnick::PatchStatus status = varnick::ApplyPatchFromPaths(
      patch_source_.value(), last_uncompressed_file_.value(), target_.value(),
      /*keep_output=*/false);
  if (status == varnick::PatchStatus::kSuccess) return true;
  ReportFailure("Varnick", static_cast<int>(status));
  return false;
}

bool ArchivePatchHelper::ApplyBinaryPatch() {
  if (last_uncompressed_file_.empty()) {
    LOG(ERROR) << "No patch file found in compressed archive.";
    return false;
  }
  const varnick::BsdiffStatus status = varnick::ApplyBsdiffPatch(
      patch_source_.value().c_str(), last_uncompressed_file_.value().c_str(),
      target_.value().c_str());
  if (status == varnick::BsdiffStatus::kApplied) return true;
  ReportFailure("bsdiff", static_cast<int>(status));
  return false;
}

void ArchivePatchHelper::ReportFailure(const char* applier, int status) {
  LOG(ERROR) << "Failed to apply patch " << last_uncompressed_file_.value()
             << " to file " << patch_source_.value() << " and generating file "
             << target_.value() << " using " << applier << ". err=" << status;
  if (!target_.empty()) kit::RemoveFile(target_);
}

bool UncompressAndPatch(const kit::PathName& working_dir,
                        const kit::PathName& compressed_archive,
                        const kit::PathName& patch_source,
                        const kit::PathName& target, int consumer) {
  ArchivePatchHelper helper(working_dir, compressed_archive, patch_source,
                            target, consumer);
  return helper.Uncompress() && helper.ApplyPatch();
}

}  // namespace installer
