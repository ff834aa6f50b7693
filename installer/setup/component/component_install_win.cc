#include "installer/setup/component/component_install_win.h"

#include <openssl/sha.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "installer/setup/component/component_versions_win.h"
#include "installer/setup/component/package_byte_source.h"
#include "installer/setup/component/staged_package_win.h"
#include "installer/setup/crx3/crx3_verify_file.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/archive/zip_unpack_win.h"
#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/file_items/file_conductor_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/file_items/self_cleaning_temp_dir_win.h"
#include "installer/util/product_paths/component_id.h"
#include "kit/encoding/base64.h"
#include "kit/json/json_reader.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

constexpr wchar_t kManifest[] = L"manifest.json";
constexpr wchar_t kHiddenManifest[] = L"manifest.json.tmp";
// A component's manifest is a few hundred bytes; the bound keeps a hostile
// one from being read into memory whole.
constexpr int kMaxManifestSize = 1 << 20;

// The checks the command line's value must pass before anything is copied.
bool IsAcceptablePackagePath(const kit::PathName& package) {
  if (!package.IsAbsolute() || package.ReferencesParent()) return false;
  kit::FileInfo info;
  if (!kit::GetFileInfo(package, &info)) return true;  // Step 3 reports it.
  return !info.is_directory && info.size > 0;
}

// The staging directory goes on every exit; early once the package is
// unpacked.
class StagingDirectory {
 public:
  explicit StagingDirectory(kit::PathName path) : path_(std::move(path)) {}
  StagingDirectory(const StagingDirectory&) = delete;
  StagingDirectory& operator=(const StagingDirectory&) = delete;
  ~StagingDirectory() { Delete(); }

  bool Delete() {
    if (path_.empty()) return true;
    if (!kit::RemoveTree(path_)) return false;
    path_ = kit::PathName();
    return true;
  }
  const kit::PathName& path() const { return path_; }

 private:
  kit::PathName path_;
};

// Undoes the conductor's moves when the install ends before its last step, so
// an earlier version moved aside comes back.
class UndoGuard {
 public:
  explicit UndoGuard(FileConductor* conductor) : conductor_(conductor) {}
  UndoGuard(const UndoGuard&) = delete;
  UndoGuard& operator=(const UndoGuard&) = delete;
  ~UndoGuard() {
    if (!conductor_) return;
    VLOG(1) << "Failure occurred, calling FileConductor::Undo()";
    conductor_->Undo();
  }
  void Disarm() { conductor_ = nullptr; }

 private:
  FileConductor* conductor_;
};

const AllowedComponent* FindComponent(
    std::span<const AllowedComponent> components, const std::string& id) {
  for (const AllowedComponent& component : components) {
    if (component.key_hash.size() == SHA256_DIGEST_LENGTH &&
        ComputeComponentIdFromHash(component.key_hash) == id) {
      return &component;
    }
  }
  return nullptr;
}

bool KeyMatches(const std::string& key, const AllowedComponent& component) {
  uint8_t hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(key.data()), key.size(), hash);
  return component.key_hash.size() == SHA256_DIGEST_LENGTH &&
         std::equal(component.key_hash.begin(), component.key_hash.end(), hash);
}

// The manifest's text, read with a bound; `error` says why when it fails.
bool ReadManifestText(const kit::PathName& path, std::string* text,
                      std::string* error) {
  kit::OpenedFile file(path,
                       kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ);
  if (!file.IsValid()) {
    *error = "cannot open the file";
    return false;
  }
  text->resize(kMaxManifestSize + 1);
  const int got = file.Read(0, text->data(), kMaxManifestSize + 1);
  if (got < 0) {
    *error = "cannot read the file";
    return false;
  }
  if (got > kMaxManifestSize) {
    *error = "the file is larger than 1 MiB";
    return false;
  }
  text->resize(got);
  return true;
}

}  // namespace

InstallStatus InstallComponentFromCrx(
    const kit::PathName& package, const InstallerState& installer_state,
    std::span<const AllowedComponent> allowed_components,
    CrxProofRequirement requirement) {
  if (!IsAcceptablePackagePath(package)) {
    LOG(ERROR) << "Invalid component package path: " << package.value();
    return kComponentInvalid;
  }

  kit::PathName staging_path;
  if (!kit::CreateNewTempDirectory(L"CrxStaging", &staging_path)) {
    PLOG(ERROR) << "Failed to create CRX staging directory";
    return kComponentFileError;
  }
  StagingDirectory staging(staging_path);
  std::unique_ptr<ArchiveFileSource> staged =
      StagePackage(package, staging_path.Append(package.BaseName()));
  if (!staged) {
    PLOG(ERROR) << "Failed to copy CRX to staging directory";
    return kComponentFileError;
  }

  std::string public_key;
  std::string crx_id;
  PackageByteSource package_bytes(*staged);
  if (VerifyCrx3Source(package_bytes, requirement, GetCrxPublisherKeyHashes(),
                       {}, {},
                       {.public_key = &public_key, .crx_id = &crx_id}) !=
      CrxCheckResult::kOkFull) {
    LOG(ERROR) << "CRX verification failed.";
    return kComponentVerificationFailed;
  }
  const AllowedComponent* component = FindComponent(allowed_components, crx_id);
  if (!component) {
    LOG(ERROR) << "Unsupported component CRX ID: " << crx_id;
    return kComponentInvalid;
  }
  const std::optional<std::string> key = kit::Base64DecodeStrict(public_key);
  if (!key) {
    LOG(ERROR) << "Failed to decode CRX public key.";
    return kComponentVerificationFailed;
  }
  if (!KeyMatches(*key, *component)) {
    LOG(ERROR) << "Component public key hash mismatch for " << crx_id;
    return kComponentVerificationFailed;
  }

  // Declared in this order so that the guard undoes the moves before the
  // conductor drops its backups and the temporary directory goes.
  SelfCleaningTempDir temp_dir;
  if (!temp_dir.Initialize(installer_state.target_path().DirName(), L"Temp")) {
    PLOG(ERROR) << "Failed to initialize temporary directory";
    return kComponentFileError;
  }
  FileConductor conductor(temp_dir.path());
  UndoGuard undo_guard(&conductor);

  kit::PathName unpacked;
  if (!kit::CreateTemporaryDirInDir(temp_dir.path(), L"Unpacked", &unpacked)) {
    PLOG(ERROR) << "Failed to create unpack subdirectory in "
                << temp_dir.path().value();
    return kComponentFileError;
  }
  if (!UnzipToDirectory(staged.get(), unpacked)) {
    LOG(ERROR) << "Failed to unpack CRX.";
    return kComponentInvalid;
  }
  staged.reset();
  if (!staging.Delete()) VLOG(1) << "Failed to delete staged CRX directory";

  const kit::PathName manifest_path = unpacked.Append(kManifest);
  if (!GetFileSystem().Exists(manifest_path)) {
    LOG(ERROR) << "manifest.json missing in unpacked component.";
    return kComponentInvalid;
  }
  std::string text;
  std::string read_error;
  kit::JsonError json_error;
  std::optional<kit::JsonValue> manifest;
  if (ReadManifestText(manifest_path, &text, &read_error)) {
    manifest = kit::ReadJson(text, &json_error);
    if (!manifest) {
      read_error = json_error.ToString();
    } else if (!manifest->is_dict()) {
      read_error = "the root is not a dictionary";
      manifest.reset();
    }
  }
  if (!manifest) {
    LOG(ERROR) << "Failed to parse manifest.json: " << read_error;
    return kComponentInvalid;
  }
  const kit::JsonValue* name = manifest->Find("name");
  if (!name || !name->is_string() || name->GetString() != component->name) {
    LOG(ERROR) << "Component manifest name mismatch. Expected: "
               << component->name << ", actual: "
               << (name && name->is_string() ? name->GetString()
                                             : std::string("(missing)"));
    return kComponentInvalid;
  }
  const kit::JsonValue* version_value = manifest->Find("version");
  if (!version_value || !version_value->is_string()) {
    LOG(ERROR) << "Failed to find version in manifest.json";
    return kComponentInvalid;
  }
  const std::string& version_text = version_value->GetString();
  const kit::VersionNumber version(version_text);
  if (!version.IsValid()) {
    LOG(ERROR) << "Invalid version in manifest: " << version_text;
    return kComponentInvalid;
  }

  const kit::PathName root =
      installer_state.target_path().Append(kit::ASCIIToWide(crx_id));
  if (const std::optional<kit::VersionNumber> installed =
          GetHighestInstalledVersion(root);
      installed && *installed >= version) {
    LOG(INFO) << "Component is already installed at a same or higher version: "
              << installed->ToString() << " >= " << version.ToString();
    return kComponentAlreadyCurrent;
  }
  const kit::PathName version_dir = root.Append(kit::ASCIIToWide(version_text));
  if (installer_state.IsSystemLevel() &&
      !RemovePendingDeletesUnder(version_dir)) {
    PLOG(ERROR) << "Error accessing pending moves value for "
                << version_dir.value();
  }
  if (!GetFileSystem().MakeDirectories(root)) {
    PLOG(ERROR) << "Failed to create component root directory: "
                << root.value();
    return kComponentFileError;
  }
  if (!conductor.DeleteEntry(version_dir)) {
    PLOG(WARNING) << "Failed to delete existing target directory: "
                  << version_dir.value();
  }

  // The manifest stays hidden while the directory moves, so a version
  // directory that is only half there never counts as installed.
  if (!conductor.MoveEntry(manifest_path, unpacked.Append(kHiddenManifest),
                           /*lenient=*/false)) {
    PLOG(ERROR) << "Failed to rename manifest.json to manifest.json.tmp";
    return kComponentFileError;
  }
  if (!conductor.MoveEntry(unpacked, version_dir, /*lenient=*/true)) {
    PLOG(ERROR) << "Failed to move the unpacked component to "
                << version_dir.value();
    return kComponentFileError;
  }
  if (!conductor.MoveEntry(version_dir.Append(kHiddenManifest),
                           version_dir.Append(kManifest), /*lenient=*/false)) {
    PLOG(ERROR) << "Failed to finalize manifest.json in target directory: "
                << version_dir.value();
    return kComponentFileError;
  }
  undo_guard.Disarm();
  DeleteOldComponentVersions(root, version);
  return kComponentInstalled;
}

}  // namespace installer
