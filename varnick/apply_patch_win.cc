#include "varnick/apply_patch.h"

#include <utility>

#include "kit/logging.h"
#include "kit/win/mapped_view_guard.h"
#include "varnick/element_apply.h"
#include "varnick/mapped_patch_files_win.h"
#include "varnick/mapped_range_registry.h"
#include "varnick/patch_reader.h"

namespace varnick {

namespace {

constexpr uint32_t kInputFlags = kit::OpenedFile::FLAG_OPEN |
                                 kit::OpenedFile::FLAG_READ |
                                 kit::OpenedFile::FLAG_SHARE_DELETE;
// Deletion on close needs the right to delete.
constexpr uint32_t kOutputFlags =
    kit::OpenedFile::FLAG_CREATE_ALWAYS | kit::OpenedFile::FLAG_READ |
    kit::OpenedFile::FLAG_WRITE | kit::OpenedFile::FLAG_SHARE_DELETE |
    kit::OpenedFile::FLAG_CAN_DELETE_ON_CLOSE;

// Runs `body`, which touches the mapped files, turning an in-page error on a
// registered range into a status. An accepted fault abandons the body without
// unwinding, so the files and mappings live in the caller's frame, where they
// are released as usual (making and dropping a mapping touches no page). The
// parse fills the caller's ParsedPatch; what the apply allocates on its own
// frames (disassemblers, target lists) is lost on that rare path.
template <typename Body>
PatchStatus RunOnMappedFiles(MappedRangeRegistry& registry, Body&& body) {
  PatchStatus result = PatchStatus::kSuccess;
  const bool completed = kit::RunWithMappedViewGuard(
      [&] { result = body(); },
      [&registry](const EXCEPTION_RECORD& record) {
        return registry.Filter(
            record.ExceptionCode, record.NumberParameters,
            reinterpret_cast<const uintptr_t*>(record.ExceptionInformation));
      });
  if (!completed) return ReportInPageError(registry);
  return result;
}

void LogFileError(const std::wstring& path, const std::string& error) {
  LOG(ERROR) << "Error with file " << path << ": " << error;
}

}  // namespace

PatchStatus ApplyPatchFromFiles(kit::OpenedFile old_file,
                                kit::OpenedFile patch_file,
                                kit::OpenedFile new_file,
                                const PatchFileNames& names, bool keep_output) {
  MappedRangeRegistry registry;
  MappedInputFile patch_view(std::move(patch_file));
  if (patch_view.HasError()) {
    LogFileError(names.patch_file, patch_view.error());
    return PatchStatus::kFileReadError;
  }
  registry.Register(patch_view.region());

  ParsedPatch patch;
  const PatchStatus parse_status = RunOnMappedFiles(registry, [&] {
    return ParsePatch(patch_view.region(), &patch)
               ? PatchStatus::kSuccess
               : PatchStatus::kPatchReadError;
  });
  if (parse_status == PatchStatus::kPatchReadError)
    LOG(ERROR) << "Error reading patch header.";
  if (parse_status != PatchStatus::kSuccess) return parse_status;

  MappedInputFile old_view(std::move(old_file));
  if (old_view.HasError()) {
    LogFileError(names.old_file, old_view.error());
    return PatchStatus::kFileReadError;
  }
  registry.Register(old_view.region());

  MappedOutputFile new_view(names.new_file, std::move(new_file),
                            patch.header.new_size);
  if (new_view.HasError()) {
    LogFileError(names.new_file, new_view.error());
    return PatchStatus::kFileWriteError;
  }
  if (keep_output) new_view.Keep();
  registry.Register(new_view.region());

  const PatchStatus status = RunOnMappedFiles(registry, [&] {
    return ApplyPatchToBuffers(old_view.region(), patch, new_view.region());
  });
  if (status == PatchStatus::kDiskFull || status == PatchStatus::kIoError)
    return status;
  if (status != PatchStatus::kSuccess) {
    LOG(ERROR) << "Fatal error encountered while applying patch.";
    return status;
  }
  return new_view.Keep() ? PatchStatus::kSuccess : PatchStatus::kFileWriteError;
}

PatchStatus ApplyPatchFromPaths(const std::wstring& old_path,
                                const std::wstring& patch_path,
                                const std::wstring& new_path,
                                bool keep_output) {
  kit::OpenedFile old_file(kit::PathName(old_path), kInputFlags);
  kit::OpenedFile patch_file(kit::PathName(patch_path), kInputFlags);
  kit::OpenedFile new_file(kit::PathName(new_path), kOutputFlags);
  return ApplyPatchFromFiles(std::move(old_file), std::move(patch_file),
                             std::move(new_file),
                             {old_path, new_path, patch_path}, keep_output);
}

}  // namespace varnick
