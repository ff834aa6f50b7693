#include "installer/util/archive/unbuffered_file_writer.h"

#include <malloc.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "kit/histograms.h"
#include "kit/logging.h"

namespace installer {
namespace {

constexpr uint32_t kDefaultSectorSize = 4096;
constexpr char kHistogramPrefix[] = "Setup.Install.UnbufferedFileWriter.";

void RecordStepError(const char* step, DWORD error) {
  kit::RecordSparseHistogram(std::string(kHistogramPrefix) + step + ".Error",
                             static_cast<int32_t>(error));
}

// The thread's last error, or `fallback` when a failed call left none.
DWORD LastErrorOr(DWORD fallback) {
  const DWORD error = ::GetLastError();
  return error != 0 ? error : fallback;
}

uint64_t AlignUp(uint64_t value, uint32_t alignment) {
  return (value + alignment - 1) & ~uint64_t{alignment - 1u};
}

// Asks the volume device for its physical sector size.
DriveSectorInfo ProbeVolumeSectorInfo(const wchar_t* mount_point) {
  DriveSectorInfo info;
  wchar_t volume[MAX_PATH + 1];
  if (!::GetVolumeNameForVolumeMountPointW(mount_point, volume, MAX_PATH)) {
    return info;
  }
  // The volume device is the volume's name without its trailing separator.
  std::wstring device = volume;
  if (!device.empty() && device.back() == L'\\') device.pop_back();
  kit::OpenedFile volume_file(
      ::CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr));
  if (!volume_file.IsValid()) return info;
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageAccessAlignmentProperty;
  query.QueryType = PropertyStandardQuery;
  STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR alignment = {};
  DWORD returned = 0;
  if (!::DeviceIoControl(volume_file.handle(), IOCTL_STORAGE_QUERY_PROPERTY,
                         &query, sizeof(query), &alignment, sizeof(alignment),
                         &returned, nullptr)) {
    return info;
  }
  info.has_drive_info = true;
  constexpr size_t kFieldEnd =
      offsetof(STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR, BytesPerPhysicalSector) +
      sizeof(alignment.BytesPerPhysicalSector);
  if (returned >= kFieldEnd && alignment.Size >= kFieldEnd) {
    info.has_physical_sector_size = true;
    info.bytes_per_physical_sector = alignment.BytesPerPhysicalSector;
  }
  return info;
}

class RealUnbufferedFileSystem : public UnbufferedFileSystem {
 public:
  // Opening the volume device costs more than writing a small file, and an
  // archive puts all its files on one or two volumes: each volume is asked
  // once, and its answer (with the error that came with it) is kept. Files
  // of one folder share its volume, so a run of them skips the lookup too.
  DriveSectorInfo QuerySectorInfo(const kit::PathName& path) override {
    const std::wstring folder = path.DirName().value();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!last_answer_ || folder != last_folder_) {
      wchar_t mount_point[MAX_PATH + 1];
      if (!::GetVolumePathNameW(path.value().c_str(), mount_point, MAX_PATH)) {
        return DriveSectorInfo();
      }
      auto [known, added] = volumes_.try_emplace(mount_point);
      if (added) {
        ::SetLastError(0);
        known->second.info = ProbeVolumeSectorInfo(mount_point);
        known->second.error = ::GetLastError();
      }
      last_folder_ = folder;
      last_answer_ = &known->second;
    }
    ::SetLastError(last_answer_->error);
    return last_answer_->info;
  }

  int Write(kit::OpenedFile& file, int64_t offset, const char* data,
            int size) override {
    return file.Write(offset, data, size);
  }

  bool SetDeleteOnClose(kit::OpenedFile& file, bool delete_on_close) override {
    return file.DeleteOnClose(delete_on_close);
  }

 private:
  struct VolumeAnswer {
    DriveSectorInfo info;
    DWORD error = 0;
  };
  std::mutex mutex_;
  std::map<std::wstring, VolumeAnswer> volumes_;  // By mount point.
  std::wstring last_folder_;
  const VolumeAnswer* last_answer_ = nullptr;  // The volume of last_folder_.
};

UnbufferedFileSystem* g_override = nullptr;

uint32_t DeterminePhysicalSectorSize(const kit::PathName& path) {
  const DriveSectorInfo info = GetUnbufferedFileSystem().QuerySectorInfo(path);
  const DWORD query_error = ::GetLastError();
  const uint32_t reported = info.bytes_per_physical_sector;
  PhysicalSectorSizeResult result = PhysicalSectorSizeResult::kReported;
  if (!info.has_drive_info) {
    result = PhysicalSectorSizeResult::kNoDriveInfo;
  } else if (!info.has_physical_sector_size) {
    result = PhysicalSectorSizeResult::kNoPhysicalSectorSize;
  } else if (reported == 0 || (reported & (reported - 1)) != 0) {
    result = PhysicalSectorSizeResult::kNotPowerOfTwo;
  } else if (reported > kDefaultSectorSize) {
    result = PhysicalSectorSizeResult::kAbove4096;
  }
  static std::once_flag reported_once;
  std::call_once(reported_once, [&] {
    kit::RecordEnumerationHistogram(
        std::string(kHistogramPrefix) + "DeterminePhysicalSectorSizeResult",
        static_cast<int32_t>(result), 5);
    if (info.has_physical_sector_size) {
      kit::RecordSparseHistogram(
          std::string(kHistogramPrefix) + "PhysicalSectorSize",
          static_cast<int32_t>(reported));
    }
    switch (result) {
      case PhysicalSectorSizeResult::kReported:
        break;
      case PhysicalSectorSizeResult::kNoDriveInfo:
        ::SetLastError(query_error);
        PLOG(ERROR) << "Failed to get drive info; assuming 4KiB sector size.";
        break;
      case PhysicalSectorSizeResult::kNoPhysicalSectorSize:
        LOG(ERROR)
            << "Failed to determine physical sector size; assuming 4KiB.";
        break;
      case PhysicalSectorSizeResult::kAbove4096:
        LOG(ERROR)
            << "Device reported " << reported
            << " bytes per sector, which is highly unusual; trying with 4KiB.";
        break;
      case PhysicalSectorSizeResult::kNotPowerOfTwo:
        LOG(ERROR) << "Device reported " << reported
                   << " bytes per sector, which is not a power of two; trying "
                      "with 4KiB.";
        break;
    }
  });
  return result == PhysicalSectorSizeResult::kReported ? reported
                                                       : kDefaultSectorSize;
}

// A block of `capacity` bytes aligned to `sector_size`, from the aligned heap
// or, failing that, straight from VirtualAlloc (which is aligned to the
// allocation granularity).
uint8_t* AllocateSectorAlignedBuffer(uint64_t capacity, uint32_t sector_size,
                                     bool* virtual_buffer) {
  *virtual_buffer = false;
  if (capacity > SIZE_MAX) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (void* block =
          _aligned_malloc(static_cast<size_t>(capacity), sector_size)) {
    return static_cast<uint8_t*>(block);
  }
  static const DWORD granularity = [] {
    SYSTEM_INFO system_info;
    ::GetSystemInfo(&system_info);
    return system_info.dwAllocationGranularity;
  }();
  CHECK(granularity % sector_size == 0);
  void* block = ::VirtualAlloc(nullptr, static_cast<size_t>(capacity),
                               MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  *virtual_buffer = block != nullptr;
  return static_cast<uint8_t*>(block);
}

}  // namespace

UnbufferedFileSystem& GetUnbufferedFileSystem() {
  static RealUnbufferedFileSystem real;
  return g_override ? *g_override : real;
}

ScopedUnbufferedFileSystemOverride::ScopedUnbufferedFileSystemOverride(
    UnbufferedFileSystem* file_system)
    : previous_(g_override) {
  g_override = file_system;
}

ScopedUnbufferedFileSystemOverride::~ScopedUnbufferedFileSystemOverride() {
  g_override = previous_;
}

std::variant<UnbufferedFileWriter, DWORD> UnbufferedFileWriter::Create(
    const kit::PathName& path, int64_t size) {
  CHECK(!path.empty());
  CHECK(size >= 0);
  kit::OpenedFile file(::CreateFileW(
      path.value().c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
      CREATE_NEW,
      FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL,
      nullptr));
  if (!file.IsValid()) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "CreateFileW failed";
    RecordStepError("Create", error);
    return error;
  }
  // Without the mark a failure later would leave a partial file that also
  // blocks a retry (the file is created new): remove the file and fail now.
  if (!GetUnbufferedFileSystem().SetDeleteOnClose(file, true)) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "DeleteOnClose failed";
    RecordStepError("Create", error);
    file.Close();
    ::DeleteFileW(path.value().c_str());
    ::SetLastError(error);
    return error;
  }
  const uint32_t sector_size = DeterminePhysicalSectorSize(path);
  const uint64_t capacity =
      size == 0 ? sector_size
                : AlignUp(static_cast<uint64_t>(size), sector_size);
  bool virtual_buffer = false;
  uint8_t* buffer =
      AllocateSectorAlignedBuffer(capacity, sector_size, &virtual_buffer);
  if (!buffer) {
    const DWORD error = LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
    PLOG(ERROR) << "Allocation failed";
    RecordStepError("Allocate", error);
    return error;  // Closing the file deletes it.
  }
  return UnbufferedFileWriter(std::move(file), sector_size, buffer,
                              virtual_buffer, capacity);
}

UnbufferedFileWriter::UnbufferedFileWriter(kit::OpenedFile file,
                                           uint32_t sector_size,
                                           uint8_t* buffer, bool virtual_buffer,
                                           uint64_t capacity)
    : file_(std::move(file)),
      sector_size_(sector_size),
      buffer_(buffer),
      virtual_buffer_(virtual_buffer),
      capacity_(capacity) {}

UnbufferedFileWriter::UnbufferedFileWriter(
    UnbufferedFileWriter&& other) noexcept
    : file_(std::move(other.file_)),
      sector_size_(other.sector_size_),
      buffer_(std::exchange(other.buffer_, nullptr)),
      virtual_buffer_(other.virtual_buffer_),
      capacity_(std::exchange(other.capacity_, 0)),
      data_end_(std::exchange(other.data_end_, 0)),
      data_start_(std::exchange(other.data_start_, 0)),
      file_position_(std::exchange(other.file_position_, 0)) {}

UnbufferedFileWriter& UnbufferedFileWriter::operator=(
    UnbufferedFileWriter&& other) noexcept {
  if (this != &other) {
    ReleaseBuffer();
    file_ = std::move(other.file_);
    sector_size_ = other.sector_size_;
    buffer_ = std::exchange(other.buffer_, nullptr);
    virtual_buffer_ = other.virtual_buffer_;
    capacity_ = std::exchange(other.capacity_, 0);
    data_end_ = std::exchange(other.data_end_, 0);
    data_start_ = std::exchange(other.data_start_, 0);
    file_position_ = std::exchange(other.file_position_, 0);
  }
  return *this;
}

UnbufferedFileWriter::~UnbufferedFileWriter() { ReleaseBuffer(); }

void UnbufferedFileWriter::ReleaseBuffer() {
  if (!buffer_) return;
  if (virtual_buffer_) {
    CHECK(::VirtualFree(buffer_, 0, MEM_RELEASE));
  } else {
    _aligned_free(buffer_);
  }
  buffer_ = nullptr;
}

std::span<uint8_t> UnbufferedFileWriter::FreeSpace() {
  return std::span<uint8_t>(buffer_ + data_end_,
                            static_cast<size_t>(capacity_ - data_end_));
}

void UnbufferedFileWriter::Advance(size_t n) {
  CHECK(n <= capacity_ - data_end_);
  data_end_ += n;
}

DWORD UnbufferedFileWriter::Flush() {
  const uint64_t pending = data_end_ - data_start_;
  const uint64_t padded = AlignUp(pending, sector_size_);
  std::memset(buffer_ + data_start_ + pending, 0,
              static_cast<size_t>(padded - pending));
  const uint64_t max_piece =
      (uint64_t{0x7FFFFFFF} / sector_size_) * sector_size_;
  for (uint64_t done = 0; done < padded;) {
    const int piece = static_cast<int>(std::min(max_piece, padded - done));
    ::SetLastError(0);
    const int written = GetUnbufferedFileSystem().Write(
        file_, static_cast<int64_t>(file_position_),
        reinterpret_cast<const char*>(buffer_ + data_start_), piece);
    if (written != piece) {
      const DWORD error = LastErrorOr(ERROR_WRITE_FAULT);
      PLOG(ERROR) << "Write failed";
      RecordStepError("Write", error);
      return error;
    }
    done += static_cast<uint64_t>(piece);
    data_start_ += static_cast<uint64_t>(piece);
    file_position_ += static_cast<uint64_t>(piece);
  }
  data_start_ = 0;
  ReleaseBuffer();
  capacity_ = 0;
  data_end_ = 0;
  file_position_ = file_position_ + pending - padded;
  return 0;
}

DWORD UnbufferedFileWriter::Commit(std::optional<int64_t> last_modified) {
  CHECK(file_.IsValid());
  if (DWORD error = Flush(); error != 0) return error;
  if (file_position_ % sector_size_ != 0 &&
      !file_.SetLength(static_cast<int64_t>(file_position_))) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "SetFileInformationByHandle failed";
    RecordStepError("SetInfo", error);
    return error;
  }
  if (!GetUnbufferedFileSystem().SetDeleteOnClose(file_, false)) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "DeleteOnClose failed";
    RecordStepError("ClearDelete", error);
    return error;
  }
  if (last_modified) {
    const uint64_t ticks = static_cast<uint64_t>(*last_modified) * 10;
    FILETIME time = {static_cast<DWORD>(ticks),
                     static_cast<DWORD>(ticks >> 32)};
    ::SetFileTime(file_.handle(), nullptr, nullptr, &time);
  }
  file_.Close();
  return 0;
}

}  // namespace installer
