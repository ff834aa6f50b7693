#include "installer/setup/unpack/archive_resource_win.h"

#include <memory>
#include <optional>

#include "installer/setup/unpack/archive_resource_type.h"
#include "installer/setup/unpack/guarded_image_source_win.h"
#include "installer/setup/unpack/image_span_win.h"
#include "installer/setup/unpack/unpack_histogram.h"
#include "installer/util/archive/archive_unpack_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

int ConsumerOf(const std::wstring& type) {
  return IsCompressedResourceType(type) ? kCompressedArchiveConsumer
                                        : kUncompressedArchiveConsumer;
}

// The locked bytes of the resource, or nothing after an ERROR line.
std::optional<kit::ConstByteRange> LockArchiveResource(
    HMODULE module, const std::wstring& name, const std::wstring& type) {
  HRSRC info = ::FindResourceW(module, name.c_str(), type.c_str());
  if (info == nullptr) {
    PLOG(ERROR) << "Failed to find archive resource " << name << " of type "
                << type;
    return std::nullopt;
  }
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) {
    PLOG(ERROR) << "Failed to load archive resource " << name;
    return std::nullopt;
  }
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) {
    LOG(ERROR) << "Empty archive resource " << name;
    return std::nullopt;
  }
  const void* data = ::LockResource(loaded);
  if (data == nullptr) {
    LOG(ERROR) << "Failed to lock archive resource " << name;
    return std::nullopt;
  }
  return kit::ConstByteRange(static_cast<const uint8_t*>(data), size);
}

}  // namespace

UnPackStatus LoadArchiveResource(HMODULE module, kit::ConstByteRange image,
                                 const std::wstring& name,
                                 const std::wstring& type,
                                 const kit::PathName& output_dir,
                                 kit::PathName* out_path) {
  const bool compressed = IsCompressedResourceType(type);
  UnPackStatus status = UnpackArchiveNotFound;
  if (const std::optional<kit::ConstByteRange> bytes =
          LockArchiveResource(module, name, type)) {
    std::unique_ptr<GuardedImageSource> source =
        MakeGuardedImageSource(*bytes, image);
    status = UnPackArchiveFromSource(source.get(), output_dir,
                                     compressed ? out_path : nullptr);
    if (const std::optional<uint32_t> in_page = source->in_page_status()) {
      LOG(ERROR) << "EXCEPTION_IN_PAGE_ERROR while accessing mapped module; "
                    "NTSTATUS = 0x"
                 << std::hex << *in_page;
      status = UnpackIoDeviceError;
    }
  }
  RecordUnPackStatus(status, ConsumerOf(type));
  return status;
}

UnPackStatus UnpackArchiveFromResource(const kit::PathName& launchling_path,
                                       const std::wstring& name,
                                       const std::wstring& type,
                                       const kit::PathName& output_dir,
                                       kit::PathName* out_path) {
  VLOG(1) << "Installing Tresk from "
          << (IsCompressedResourceType(type) ? "compressed" : "uncompressed")
          << " archive resource " << launchling_path.value();
  HMODULE module = ::LoadLibraryExW(
      launchling_path.value().c_str(), nullptr,
      LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    const DWORD error = ::GetLastError();
    PLOG(ERROR) << "Failed to load " << launchling_path.value();
    const UnPackStatus status =
        error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            ? UnpackArchiveNotFound
            : UnpackArchiveOpenFailed;
    RecordUnPackStatus(status, ConsumerOf(type));
    return status;
  }
  kit::ConstByteRange image;
  UnPackStatus status = GetModuleImageSpan(module, &image);
  if (status == UnpackSucceeded) {
    status =
        LoadArchiveResource(module, image, name, type, output_dir, out_path);
  } else {
    RecordUnPackStatus(status, ConsumerOf(type));
  }
  ::FreeLibrary(module);
  return status;
}

}  // namespace installer
