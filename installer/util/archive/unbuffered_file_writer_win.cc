#include "installer/util/archive/unbuffered_file_writer_win.h"

#include <malloc.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "installer/util/archive/write_behind_thread_win.h"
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

// A block of memory and how it was had.
struct Block {
  uint8_t* data = nullptr;
  bool virtual_block = false;  // From VirtualAlloc rather than the heap.
};

// Buffers above this size are full kBufferSize blocks that outlive their file
// (see SpareBlocks); smaller ones come from the heap, which reuses freed
// memory of its own accord.
constexpr uint64_t kSpareAbove = uint64_t{64} << 10;

// The full-size blocks of finished files, kept for the next files. A page the
// process has written once costs nothing to fill again, while each fresh page
// costs a fault and its clearing, which under virtualisation cost more than
// the bytes the page receives; an archive of files of a few megabytes each
// would otherwise pay that for every byte it holds. At most one file's pair is
// kept, so memory stays flat; every block is aligned to the largest sector
// size in use, so it serves any file.
class SpareBlocks {
 public:
  static SpareBlocks& Get() {
    static SpareBlocks spares;
    return spares;
  }

  // A kept block, or none.
  Block Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_ == 0 ? Block() : blocks_[--count_];
  }
  // False when enough are kept already: the caller frees the block.
  bool Keep(Block block) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == std::size(blocks_)) return false;
    blocks_[count_++] = block;
    return true;
  }

 private:
  std::mutex mutex_;
  Block blocks_[2];
  size_t count_ = 0;
};

// A block aligned to the sector size, from the aligned heap or, failing that,
// straight from VirtualAlloc (which is aligned to the allocation granularity).
class SectorAlignedBuffer {
 public:
  SectorAlignedBuffer() = default;
  SectorAlignedBuffer(const SectorAlignedBuffer&) = delete;
  SectorAlignedBuffer& operator=(const SectorAlignedBuffer&) = delete;
  ~SectorAlignedBuffer() { Release(); }

  // False, with the thread's last error set, when no memory could be had.
  bool Allocate(uint64_t capacity, uint32_t sector_size) {
    Release();
    if (capacity > SIZE_MAX) {
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    spare_ = capacity > kSpareAbove;
    if (spare_) {
      const Block block = SpareBlocks::Get().Take();
      data_ = block.data;
      virtual_block_ = block.virtual_block;
      if (data_) return true;
      capacity = UnbufferedFileWriter::kBufferSize;
      sector_size = kDefaultSectorSize;
    }
    data_ = static_cast<uint8_t*>(
        _aligned_malloc(static_cast<size_t>(capacity), sector_size));
    if (data_) return true;
    static const DWORD granularity = [] {
      SYSTEM_INFO system_info;
      ::GetSystemInfo(&system_info);
      return system_info.dwAllocationGranularity;
    }();
    CHECK(granularity % sector_size == 0);
    data_ = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, static_cast<size_t>(capacity),
                       MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    virtual_block_ = data_ != nullptr;
    return data_ != nullptr;
  }

  void Release() {
    if (!data_) return;
    if (spare_ && SpareBlocks::Get().Keep({data_, virtual_block_})) {
      data_ = nullptr;
      return;
    }
    if (virtual_block_) {
      CHECK(::VirtualFree(data_, 0, MEM_RELEASE));
    } else {
      _aligned_free(data_);
    }
    data_ = nullptr;
    virtual_block_ = false;
  }

  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
  bool virtual_block_ = false;  // From VirtualAlloc rather than the heap.
  bool spare_ = false;  // A full-size block that goes to SpareBlocks after.
};

// Writes `size` bytes (whole sectors) at `offset`; returns 0 or the Win32
// error. Runs on the write-behind thread or the caller's.
DWORD WriteSectors(kit::OpenedFile& file, uint64_t offset, const uint8_t* data,
                   uint64_t size) {
  ::SetLastError(0);
  const int piece = static_cast<int>(size);  // At most kBufferSize.
  const int written = GetUnbufferedFileSystem().Write(
      file, static_cast<int64_t>(offset), reinterpret_cast<const char*>(data),
      piece);
  return written == piece ? 0 : LastErrorOr(ERROR_WRITE_FAULT);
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

struct UnbufferedFileWriter::State {
  State(kit::OpenedFile file, uint32_t sector_size, uint64_t size)
      : file(std::move(file)), sector_size(sector_size), size(size) {}
  ~State() {
    // The write in flight reads a buffer and writes the file: both must
    // outlive it.
    write_thread.reset();
  }

  // Logs the failure of `step`, records its histogram and keeps `error` as
  // the one that lost the file.
  DWORD Fail(const char* step, const char* message, DWORD error) {
    ::SetLastError(error);
    PLOG(ERROR) << message;
    RecordStepError(step, error);
    failure = error;
    return error;
  }

  // Waits for the write in flight; its error, when it failed.
  DWORD FinishWrite() {
    if (!write_thread) return 0;
    const DWORD error = write_thread->Wait();
    return error == 0 ? 0 : Fail("Write", "Write failed", error);
  }

  // Hands the full buffer to the write-behind thread and turns to the other.
  DWORD WriteFullBuffer() {
    if (const DWORD error = FinishWrite(); error != 0) return error;
    SectorAlignedBuffer& next = buffers[1 - filling];
    if (!next.data() && !next.Allocate(capacity, sector_size)) {
      return Fail("Allocate", "Allocation failed",
                  LastErrorOr(ERROR_NOT_ENOUGH_MEMORY));
    }
    if (!write_thread) write_thread = std::make_unique<WriteBehindThread>();
    write_thread->Start([file = &file, offset = file_position,
                         data = buffers[filling].data(), bytes = capacity] {
      return WriteSectors(*file, offset, data, bytes);
    });
    file_position += capacity;
    filling = 1 - filling;
    data_end = 0;
    return 0;
  }

  kit::OpenedFile file;
  const uint32_t sector_size;
  const uint64_t size;  // The file's length, as announced.
  // The second buffer is allocated only for a file larger than one.
  SectorAlignedBuffer buffers[2];
  uint64_t capacity = 0;       // Of each buffer, a multiple of the sector size.
  int filling = 0;             // The buffer the caller fills.
  uint64_t data_end = 0;       // Bytes placed in it.
  uint64_t file_position = 0;  // The file offset of its first byte.
  DWORD failure = 0;           // The error that lost the file.
  std::unique_ptr<WriteBehindThread> write_thread;  // Started when needed.
};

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
  auto state = std::make_unique<State>(std::move(file), sector_size,
                                       static_cast<uint64_t>(size));
  state->capacity =
      size == 0 ? sector_size
                : std::min(AlignUp(static_cast<uint64_t>(size), sector_size),
                           kBufferSize);
  if (!state->buffers[0].Allocate(state->capacity, sector_size)) {
    const DWORD error = LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
    PLOG(ERROR) << "Allocation failed";
    RecordStepError("Allocate", error);
    return error;  // Closing the file deletes it.
  }
  return UnbufferedFileWriter(std::move(state));
}

UnbufferedFileWriter::UnbufferedFileWriter(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

UnbufferedFileWriter::UnbufferedFileWriter(
    UnbufferedFileWriter&& other) noexcept = default;
UnbufferedFileWriter& UnbufferedFileWriter::operator=(
    UnbufferedFileWriter&& other) noexcept = default;
UnbufferedFileWriter::~UnbufferedFileWriter() = default;

uint32_t UnbufferedFileWriter::sector_size() const {
  return state_->sector_size;
}

std::span<uint8_t> UnbufferedFileWriter::FreeSpace() {
  State& s = *state_;
  return std::span<uint8_t>(s.buffers[s.filling].data() + s.data_end,
                            static_cast<size_t>(s.capacity - s.data_end));
}

DWORD UnbufferedFileWriter::Advance(size_t n) {
  State& s = *state_;
  CHECK(n <= s.capacity - s.data_end);
  s.data_end += n;
  if (s.failure != 0) return s.failure;
  if (s.data_end < s.capacity || s.file_position + s.data_end >= s.size) {
    return 0;
  }
  return s.WriteFullBuffer();
}

DWORD UnbufferedFileWriter::Commit(std::optional<int64_t> last_modified) {
  State& s = *state_;
  CHECK(s.file.IsValid());
  if (s.failure != 0) return s.failure;
  if (const DWORD error = s.FinishWrite(); error != 0) return error;
  s.write_thread.reset();
  const uint64_t pending = s.data_end;
  const uint64_t padded = AlignUp(pending, s.sector_size);
  uint8_t* const data = s.buffers[s.filling].data();
  std::memset(data + pending, 0, static_cast<size_t>(padded - pending));
  if (padded > 0) {
    if (const DWORD error = WriteSectors(s.file, s.file_position, data, padded);
        error != 0) {
      return s.Fail("Write", "Write failed", error);
    }
  }
  for (SectorAlignedBuffer& buffer : s.buffers) buffer.Release();
  s.capacity = 0;
  s.data_end = 0;
  s.file_position += pending;  // The true length.
  if (s.file_position % s.sector_size != 0 &&
      !s.file.SetLength(static_cast<int64_t>(s.file_position))) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "SetFileInformationByHandle failed";
    RecordStepError("SetInfo", error);
    return error;
  }
  if (!GetUnbufferedFileSystem().SetDeleteOnClose(s.file, false)) {
    const DWORD error = LastErrorOr(ERROR_GEN_FAILURE);
    PLOG(ERROR) << "DeleteOnClose failed";
    RecordStepError("ClearDelete", error);
    return error;
  }
  if (last_modified) {
    const uint64_t ticks = static_cast<uint64_t>(*last_modified) * 10;
    FILETIME time = {static_cast<DWORD>(ticks),
                     static_cast<DWORD>(ticks >> 32)};
    ::SetFileTime(s.file.handle(), nullptr, nullptr, &time);
  }
  s.file.Close();
  return 0;
}

}  // namespace installer
