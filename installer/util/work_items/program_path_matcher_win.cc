#include "installer/util/work_items/program_path_matcher_win.h"

#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/file_name_compare.h"

namespace installer {
namespace {

constexpr uint32_t kOpenFlags =
    kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_SHARE_DELETE;

}  // namespace

ProgramPathMatcher::ProgramPathMatcher(const kit::PathName& path)
    : path_(path), file_(path, kOpenFlags) {
  if (!file_.IsValid()) {
    PLOG(WARNING) << "Failed opening " << path_.value()
                  << "; falling back to path string comparisons.";
  } else if (!::GetFileInformationByHandle(file_.handle(), &file_info_)) {
    PLOG(WARNING) << "Failed getting information for " << path_.value()
                  << "; falling back to path string comparisons.";
    file_.Close();
  }
}

ProgramPathMatcher::~ProgramPathMatcher() = default;

bool ProgramPathMatcher::Evaluate(const std::wstring& value) const {
  const std::wstring program =
      kit::CommandLineArgs::FromString(value).program();
  if (program.empty()) {
    LOG(WARNING) << "Failed to parse an executable name from command line: \""
                 << value << "\"";
    return false;
  }
  return EvaluatePath(kit::PathName(program));
}

bool ProgramPathMatcher::EvaluatePath(const kit::PathName& candidate) const {
  if (kit::FileNamesEqualIgnoringCase(candidate.value(), path_.value())) {
    return true;
  }
  if (!file_.IsValid()) return false;
  kit::OpenedFile file(candidate, kOpenFlags);
  BY_HANDLE_FILE_INFORMATION info = {};
  return file.IsValid() && ::GetFileInformationByHandle(file.handle(), &info) &&
         info.dwVolumeSerialNumber == file_info_.dwVolumeSerialNumber &&
         info.nFileIndexHigh == file_info_.nFileIndexHigh &&
         info.nFileIndexLow == file_info_.nFileIndexLow;
}

}  // namespace installer
