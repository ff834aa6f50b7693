#include "installer/setup/unpack/unpack_archive_win.h"

#include <optional>
#include <string>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/unpack/archive_patch_helper_win.h"
#include "installer/setup/unpack/archive_resource_type.h"
#include "installer/setup/unpack/archive_resource_win.h"
#include "installer/setup/unpack/archive_to_patch_win.h"
#include "installer/setup/unpack/unpack_histogram.h"
#include "installer/util/archive/archive_unpack_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// Written by the bootstrap installer.
constexpr char kLaunchLingPath[] = "launch-ling-path";
constexpr char kArchiveResourceName[] = "archive-resource-name";
constexpr char kArchiveResourceType[] = "archive-resource-type";
constexpr char kInstallArchive[] = "install-archive";
constexpr char kUncompressedArchive[] = "uncompressed-archive";
constexpr char kPreviousVersion[] = "previous-version";

// Writes the result of a failed unpack and hands its status back.
bool Fail(InstallerState* installer_state, InstallStatus failure,
          InstallStatus* status) {
  WriteInstallerResult(*installer_state, failure,
                       failure == kInvalidArchive
                           ? messages::kInstallInvalidArchive
                           : messages::kInstallUncompressionFailed,
                       std::nullopt);
  *status = failure;
  return false;
}

// Unpacks the compressed payload file `archive`, whose last file becomes
// `unpacked`; the failure status, if any.
std::optional<InstallStatus> UncompressPayloadFile(
    const kit::PathName& archive, const kit::PathName& unpack_dir,
    kit::PathName* unpacked) {
  const UnPackStatus result = UnPackArchive(archive, unpack_dir, unpacked);
  RecordUnPackStatus(result, kCompressedArchiveConsumer);
  if (result != UnpackSucceeded) return kUncompressFailed;
  if (unpacked->empty()) {
    LOG(ERROR) << "Failed to uncompress an archive from " << archive.value();
    return kInvalidArchive;
  }
  return std::nullopt;
}

}  // namespace

bool UnpackArchive(const kit::PathName& unpack_dir,
                   const kit::PathName& setup_path,
                   const kit::CommandLineArgs& command_line,
                   InstallerState* installer_state, InstallStatus* status) {
  installer_state->set_archive_type(ArchiveType::UNKNOWN_ARCHIVE_TYPE);
  installer_state->set_archive_path(kit::PathName());
  const kit::PathName launchling(command_line.GetSwitchValue(kLaunchLingPath));
  const kit::PathName install_archive(
      command_line.GetSwitchValue(kInstallArchive));
  const kit::PathName uncompressed_archive(
      command_line.GetSwitchValue(kUncompressedArchive));
  const int sources = static_cast<int>(!launchling.empty()) +
                      static_cast<int>(!install_archive.empty()) +
                      static_cast<int>(!uncompressed_archive.empty());
  if (sources > 1) {
    LOG(ERROR) << "Only one of the payload switches \"" << kLaunchLingPath
               << "\", \"" << kInstallArchive << "\" and \""
               << kUncompressedArchive << "\" may be given.";
    return Fail(installer_state, kInvalidArchive, status);
  }

  // The unpacked file: the inner archive or, from a compressed payload,
  // possibly a patch.
  kit::PathName unpacked;
  bool patch_allowed = false;
  if (!launchling.empty()) {
    const std::wstring type = command_line.GetSwitchValue(kArchiveResourceType);
    const bool compressed = IsCompressedResourceType(type);
    installer_state->SetStage(compressed ? InstallerStage::kUncompressingPayload
                                         : InstallerStage::kUnpackingArchive);
    const std::wstring name = command_line.GetSwitchValue(kArchiveResourceName);
    if (UnpackArchiveFromResource(launchling, name, type, unpack_dir,
                                  &unpacked) != UnpackSucceeded) {
      return Fail(installer_state,
                  compressed ? kUncompressFailed : kFinalUnpackFailed, status);
    }
    if (!compressed) {
      installer_state->set_archive_type(ArchiveType::FULL_ARCHIVE_TYPE);
      return true;
    }
    if (unpacked.empty()) {
      LOG(ERROR) << "Failed to uncompress an archive from resource " << name
                 << " in file " << launchling.value();
      return Fail(installer_state, kInvalidArchive, status);
    }
    patch_allowed = true;
  } else if (!install_archive.empty()) {
    installer_state->SetStage(InstallerStage::kUncompressingPayload);
    VLOG(1) << "Installing Orvane from compressed archive "
            << install_archive.value();
    if (const std::optional<InstallStatus> failure =
            UncompressPayloadFile(install_archive, unpack_dir, &unpacked)) {
      return Fail(installer_state, *failure, status);
    }
    patch_allowed = true;
  } else if (!uncompressed_archive.empty()) {
    unpacked = uncompressed_archive;
  } else {
    installer_state->SetStage(InstallerStage::kUnpackingArchive);
    const kit::PathName inner = setup_path.DirName().Append(kPayloadArchive);
    const UnPackStatus result = UnPackArchive(inner, unpack_dir, nullptr);
    RecordUnPackStatus(result, kUncompressedArchiveConsumer);
    if (result == UnpackSucceeded) {
      installer_state->set_archive_type(ArchiveType::FULL_ARCHIVE_TYPE);
      installer_state->set_archive_path(inner);
      return true;
    }
    if (result != UnpackArchiveNotFound)
      return Fail(installer_state, kFinalUnpackFailed, status);
    installer_state->SetStage(InstallerStage::kUncompressingPayload);
    const kit::PathName packed =
        setup_path.DirName().Append(kPackedPayloadArchive);
    // Neither file there: no payload at all, which is an invalid archive
    // rather than one that failed to uncompress.
    if (!kit::PathExists(packed)) {
      RecordUnPackStatus(UnpackArchiveNotFound, kCompressedArchiveConsumer);
      LOG(ERROR) << "No payload found: neither " << inner.value() << " nor "
                 << packed.value() << " exists.";
      return Fail(installer_state, kInvalidArchive, status);
    }
    if (const std::optional<InstallStatus> failure =
            UncompressPayloadFile(packed, unpack_dir, &unpacked)) {
      return Fail(installer_state, *failure, status);
    }
    patch_allowed = true;
  }

  if (unpacked.empty()) {
    LOG(ERROR) << "Cannot install Orvane without an uncompressed archive.";
    return Fail(installer_state, kInvalidArchive, status);
  }
  const kit::PathName target = unpack_dir.Append(kPayloadArchive);
  if (!patch_allowed || kit::PathExists(target)) {
    installer_state->set_archive_type(ArchiveType::FULL_ARCHIVE_TYPE);
  } else {
    // Known to be a patch now, whether or not it applies: the updater's
    // report on a failed patch must say so, or it offers the same patch
    // again.
    installer_state->set_archive_type(ArchiveType::INCREMENTAL_ARCHIVE_TYPE);
    const kit::VersionNumber previous_version(
        command_line.GetSwitchValueASCII(kPreviousVersion));
    InstallationState installation_state;
    installation_state.Initialize();
    const kit::PathName base = FindArchiveToPatch(
        installation_state, *installer_state, previous_version);
    if (base.empty()) {
      LOG(ERROR) << "Failed to find archive to patch.";
      kit::RemoveFile(unpacked);
      return Fail(installer_state, kPatchBaseMissing, status);
    }
    installer_state->SetStage(InstallerStage::kPatchingArchive);
    ArchivePatchHelper helper(unpack_dir, kit::PathName(), base, target,
                              kCompressedArchiveConsumer);
    helper.set_last_uncompressed_file(unpacked);
    if (!helper.ApplyPatch())
      return Fail(installer_state, kPatchFailed, status);
    unpacked = target;
  }

  installer_state->set_archive_path(unpacked);
  installer_state->SetStage(InstallerStage::kUnpackingArchive);
  const UnPackStatus result = UnPackArchive(unpacked, unpack_dir, nullptr);
  RecordUnPackStatus(result, kUncompressedArchiveConsumer);
  if (result != UnpackSucceeded)
    return Fail(installer_state, kFinalUnpackFailed, status);
  return true;
}

}  // namespace installer
