#include "installer/util/versions/wof_compression_win.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "installer/util/versions/wof_api_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/system_error.h"
#include "kit/win/directory_walker.h"
#include "kit/win/opened_file.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// Recorded in "Setup.Install.WofLocalePakCompressionDecision"; the values
// are stored in histograms, so they never change.
enum class Decision : int32_t {
  kCompress = 0,
  kSetupNotFinished = 1,
  kNoImageState = 2,
  kReadFailed = 3,
  kMaxValue = kReadFailed,
};

constexpr wchar_t kSetupStateKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\State";
constexpr wchar_t kImageStateComplete[] = L"IMAGE_STATE_COMPLETE";

// WOF_PROVIDER_FILE, and its record asking for LZX compression.
constexpr ULONG kFileProvider = 2;
struct FileProviderRecord {
  uint32_t algorithm;
  uint32_t flags;
};
constexpr FileProviderRecord kLzxRecord = {1, 0};
static_assert(sizeof(kLzxRecord) == 8);

// Windows that is still being set up (an image being prepared, the first
// start not yet over) must not have its files moved under the filter.
Decision Decide() {
  kit::RegistryKey key;
  LONG result = key.Open(HKEY_LOCAL_MACHINE, kSetupStateKey,
                         KEY_WOW64_64KEY | KEY_QUERY_VALUE);
  std::wstring image_state;
  if (result == ERROR_SUCCESS)
    result = key.ReadValue(L"ImageState", &image_state);
  if (result == ERROR_FILE_NOT_FOUND) {
    VLOG(1) << "Not compressing locale packs; the machine has no ImageState.";
    return Decision::kNoImageState;
  }
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Not compressing locale packs; failed to read ImageState: "
               << kit::SystemErrorText(result);
    kit::RecordSparseHistogram("Setup.Install.WofLocalePakImageStateError",
                               result);
    return Decision::kReadFailed;
  }
  if (!kit::EqualsCaseInsensitiveASCII(image_state, kImageStateComplete)) {
    VLOG(1) << "Not compressing locale packs; Windows setup has not finished"
            << " (ImageState \"" << image_state << "\").";
    return Decision::kSetupNotFinished;
  }
  return Decision::kCompress;
}

}  // namespace

void AddWofCompressionWorkItem(const kit::PathName& version_dir,
                               WorkItemList* list) {
  if (!GetWofApi()) return;
  const Decision decision = Decide();
  kit::RecordEnumerationHistogram(
      "Setup.Install.WofLocalePakCompressionDecision",
      static_cast<int32_t>(decision),
      static_cast<int32_t>(Decision::kMaxValue) + 1);
  if (decision != Decision::kCompress) return;

  CallbackWorkItem* item = list->AddCallbackWorkItem(
      [version_dir](const CallbackWorkItem&) {
        return CompressLocalePacks(version_dir);
      },
      [](const CallbackWorkItem&) {});
  item->set_best_effort(true);
  item->set_rollback_enabled(false);
}

bool CompressLocalePacks(const kit::PathName& version_dir) {
  WofApi* const wof = GetWofApi();
  if (!wof) return true;
  kit::DirectoryWalker walker(version_dir.Append(L"Locales"),
                              /*recursive=*/false, kit::DirectoryWalker::FILES,
                              L"*.pak");
  for (kit::PathName pack = walker.Next(); !pack.empty();
       pack = walker.Next()) {
    BOOL is_external = FALSE;
    ULONG provider = 0;
    if (SUCCEEDED(wof->IsExternalFile(pack, &is_external, &provider)) &&
        is_external && provider == kFileProvider) {
      continue;
    }
    kit::OpenedFile file(pack, kit::OpenedFile::FLAG_OPEN);
    if (!file.IsValid()) continue;
    wof->SetFileDataLocation(file.handle(), kFileProvider, &kLzxRecord,
                             sizeof(kLzxRecord));
  }
  return true;
}

}  // namespace installer
