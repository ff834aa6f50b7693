#include "installer/util/versions/generate_visual_elements_manifest_work_item.h"

#include <cstdint>
#include <string>

#include "absl/strings/str_format.h"
#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

constexpr wchar_t kManifestName[] = L"tresk.VisualElementsManifest.xml";

// Filled with the elements directory and the logo suffix, three times.
constexpr char kManifestTemplate[] =
    "<Application xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\r\n"
    "  <VisualElements\r\n"
    "      ShowNameOnSquare150x150Logo='on'\r\n"
    "      Square150x150Logo='%s\\Logo%s.png'\r\n"
    "      Square70x70Logo='%s\\SmallLogo%s.png'\r\n"
    "      Square44x44Logo='%s\\SmallLogo%s.png'\r\n"
    "      ForegroundText='light'\r\n"
    "      BackgroundColor='#5F6368'/>\r\n"
    "</Application>\r\n";

// Nobody may read a half-written manifest, and one that fails half-way must
// be deletable through the handle that wrote it.
constexpr uint32_t kCreateFlags =
    kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE |
    kit::OpenedFile::FLAG_EXCLUSIVE_READ |
    kit::OpenedFile::FLAG_EXCLUSIVE_WRITE | kit::OpenedFile::FLAG_SHARE_DELETE |
    kit::OpenedFile::FLAG_SEQUENTIAL_SCAN |
    kit::OpenedFile::FLAG_CAN_DELETE_ON_CLOSE;

}  // namespace

GenerateVisualElementsManifestWorkItem::GenerateVisualElementsManifestWorkItem(
    const kit::PathName& target_path, const kit::VersionNumber& new_version)
    : target_path_(target_path), new_version_(new_version) {}

GenerateVisualElementsManifestWorkItem::
    ~GenerateVisualElementsManifestWorkItem() = default;

bool GenerateVisualElementsManifestWorkItem::DoImpl() {
  // Relative to the manifest, which lies beside the version directories.
  const std::string elements_dir = new_version_.ToString() + "\\VisualElements";
  const std::string logo_suffix =
      kit::WideToUTF8(install_modes::GetInstallDetails()->mode()->logo_suffix);
  const std::string manifest =
      absl::StrFormat(kManifestTemplate, elements_dir, logo_suffix,
                      elements_dir, logo_suffix, elements_dir, logo_suffix);

  const kit::PathName path = target_path_.Append(kManifestName);
  kit::OpenedFile file(path, kCreateFlags);
  if (!file.IsValid()) {
    PLOG(ERROR) << "Failed creating " << path.value();
    return false;
  }
  const int size = static_cast<int>(manifest.size());
  if (file.WriteAtCurrentPos(manifest.data(), size) != size) {
    PLOG(ERROR) << "Failed writing " << path.value();
    // Nothing is renamed here, so marking the open file is the whole undo.
    file.DeleteOnClose(true);
    return false;
  }
  VLOG(1) << "Generated " << path.value();
  manifest_created_ = true;
  return true;
}

void GenerateVisualElementsManifestWorkItem::RollbackImpl() {
  if (manifest_created_)
    GetFileSystem().DeleteOneFile(target_path_.Append(kManifestName));
}

}  // namespace installer
