#include "installer/util/archive/seven_zip_reader.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "7z.h"
#include "7zCrc.h"
#include "installer/util/archive/seven_zip_folder_decoder.h"
#include "kit/crc32.h"

namespace installer {
namespace {

constexpr uint32_t kNoFolder = 0xFFFFFFFF;
constexpr size_t kLookBufferSize = size_t{1} << 16;
// The delegate's space is filled this much at a time, and each stretch is
// checksummed at once: the decoder's copy out of its dictionary then reads
// bytes it has just written, and the checksum bytes just copied, all still in
// the processor's cache, rather than megabytes that have left it.
constexpr size_t kDecodeStretch = size_t{1} << 16;

SevenZipResult ResultFromSdk(SRes result) {
  switch (result) {
    case SZ_OK:
      return SevenZipResult::kSuccess;
    case SZ_ERROR_MEM:
      return SevenZipResult::kOutOfMemory;
    case SZ_ERROR_CRC:
      return SevenZipResult::kCrcMismatch;
    case SZ_ERROR_UNSUPPORTED:
      return SevenZipResult::kUnsupported;
    case SZ_ERROR_READ:
      return SevenZipResult::kReadError;
    default:
      return SevenZipResult::kMalformed;
  }
}

// Stored names are UTF-16; wide text is UTF-16 on Windows and UTF-32 elsewhere.
std::wstring WideFromUtf16(const std::vector<UInt16>& name) {
  std::wstring result;
  result.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    uint32_t unit = name[i];
    if constexpr (sizeof(wchar_t) == 4) {
      if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < name.size() &&
          name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (name[i + 1] - 0xDC00);
        ++i;
      } else if (unit >= 0xD800 && unit < 0xE000) {
        unit = 0xFFFD;
      }
    }
    result.push_back(static_cast<wchar_t>(unit));
  }
  return result;
}

// Allocations for the SDK, each refused above a limit instead of ending the
// process.
struct LimitedAlloc {
  ISzAlloc vt;
  size_t limit;
};

void* AllocLimited(ISzAllocPtr p, size_t size) {
  const auto* self = reinterpret_cast<const LimitedAlloc*>(p);
  return size == 0 || size > self->limit ? nullptr : std::malloc(size);
}

void FreeLimited(ISzAllocPtr, void* address) { std::free(address); }

// The SDK's seekable input over our source.
struct SeekStream {
  ISeekInStream vt;
  ArchiveSource* source;
  uint64_t position;
};

SRes SeekStreamRead(ISeekInStreamPtr p, void* buffer, size_t* size) {
  auto* self = reinterpret_cast<SeekStream*>(const_cast<ISeekInStream*>(p));
  size_t read = 0;
  if (!self->source->ReadAt(self->position, static_cast<uint8_t*>(buffer),
                            *size, &read)) {
    *size = 0;
    return SZ_ERROR_READ;
  }
  self->position += read;
  *size = read;
  return SZ_OK;
}

SRes SeekStreamSeek(ISeekInStreamPtr p, Int64* position, ESzSeek origin) {
  auto* self = reinterpret_cast<SeekStream*>(const_cast<ISeekInStream*>(p));
  int64_t base = 0;
  switch (origin) {
    case SZ_SEEK_SET:
      break;
    case SZ_SEEK_CUR:
      base = static_cast<int64_t>(self->position);
      break;
    case SZ_SEEK_END:
      base = static_cast<int64_t>(self->source->Size());
      break;
    default:
      return SZ_ERROR_PARAM;
  }
  if (*position < -base || *position > INT64_MAX - base) return SZ_ERROR_PARAM;
  self->position = static_cast<uint64_t>(base + *position);
  *position = static_cast<Int64>(self->position);
  return SZ_OK;
}

}  // namespace

struct SevenZipReader::State {
  ArchiveSource* source = nullptr;
  SevenZipDelegate* delegate = nullptr;
  LimitedAlloc alloc = {};
  SeekStream seek_stream = {};
  CLookToRead2 look = {};
  std::vector<Byte> look_buffer;
  CSzArEx db = {};
  bool db_open = false;
  uint32_t current_folder = kNoFolder;
  std::unique_ptr<SevenZipFolderDecoder> decoder;

  ~State() {
    decoder.reset();
    if (db_open) SzArEx_Free(&db, &alloc.vt);
  }

  // Decodes the entry's `size` bytes into the delegate's space and checks
  // them; nothing when the delegate stopped.
  std::optional<SevenZipResult> DecodeEntry(uint32_t file_index, uint64_t size);
};

SevenZipReader::SevenZipReader(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
SevenZipReader::~SevenZipReader() = default;

std::unique_ptr<SevenZipReader> SevenZipReader::Create(
    ArchiveSource* source, SevenZipDelegate* delegate,
    size_t allocation_limit) {
  // The SDK checks the archive's own headers with a CRC table of its own.
  static std::once_flag crc_table_once;
  std::call_once(crc_table_once, [] { CrcGenerateTable(); });

  auto state = std::make_unique<State>();
  state->source = source;
  state->delegate = delegate;
  state->alloc = {{&AllocLimited, &FreeLimited}, allocation_limit};
  state->seek_stream = {{&SeekStreamRead, &SeekStreamSeek}, source, 0};
  state->look_buffer.resize(kLookBufferSize);
  LookToRead2_CreateVTable(&state->look, False);
  state->look.buf = state->look_buffer.data();
  state->look.bufSize = state->look_buffer.size();
  state->look.realStream = &state->seek_stream.vt;
  LookToRead2_INIT(&state->look);

  SzArEx_Init(&state->db);
  state->db_open = true;
  const SRes result = SzArEx_Open(&state->db, &state->look.vt, &state->alloc.vt,
                                  &state->alloc.vt);
  if (result != SZ_OK) {
    delegate->OnOpenError(ResultFromSdk(result));
    return nullptr;
  }
  return std::unique_ptr<SevenZipReader>(new SevenZipReader(std::move(state)));
}

void SevenZipReader::Extract() {
  const CSzArEx& db = state_->db;
  SevenZipDelegate* delegate = state_->delegate;
  std::vector<UInt16> name;
  for (uint32_t i = 0; i < db.NumFiles; ++i) {
    SevenZipEntry entry;
    name.resize(SzArEx_GetFileNameUtf16(&db, i, nullptr));
    if (!name.empty()) {
      SzArEx_GetFileNameUtf16(&db, i, name.data());
      name.pop_back();  // The terminating NUL.
    }
    entry.path = WideFromUtf16(name);
    entry.is_directory = SzArEx_IsDir(&db, i);
    if (entry.path.empty()) {
      if (!delegate->OnEntryDone(SevenZipResult::kNoEntryName, entry)) return;
      continue;
    }
    if (entry.is_directory) {
      if (!delegate->OnDirectory(entry.path)) return;
      continue;
    }
    entry.size = SzArEx_GetFileSize(&db, i);
    if (SzBitWithVals_Check(&db.MTime, i)) {
      const uint64_t ticks =
          (uint64_t{db.MTime.Vals[i].High} << 32) | db.MTime.Vals[i].Low;
      entry.last_modified = static_cast<int64_t>(ticks / 10);
    }
    if (!delegate->OnEntry(entry)) return;
    const std::optional<SevenZipResult> result =
        state_->DecodeEntry(i, entry.size);
    if (!result) return;
    if (!delegate->OnEntryDone(*result, entry) ||
        *result != SevenZipResult::kSuccess)
      return;
  }
}

std::optional<SevenZipResult> SevenZipReader::State::DecodeEntry(
    uint32_t file_index, uint64_t size) {
  const uint32_t folder = db.FileToFolder[file_index];
  if (folder == kNoFolder) {
    return size == 0 ? SevenZipResult::kSuccess : SevenZipResult::kMalformed;
  }
  if (folder != current_folder || !decoder) {
    decoder.reset();
    current_folder = kNoFolder;
    if (SRes result = SevenZipFolderDecoder::Create(db, folder, source,
                                                    &alloc.vt, &decoder);
        result != SZ_OK) {
      return ResultFromSdk(result);
    }
    current_folder = folder;
  }
  // Files of a folder follow each other in its stream; anything between them is
  // skipped.
  const uint64_t folder_start = db.UnpackPositions[db.FolderToFile[folder]];
  const uint64_t offset = db.UnpackPositions[file_index] - folder_start;
  SRes result = offset < decoder->position()
                    ? SZ_ERROR_ARCHIVE
                    : decoder->Skip(offset - decoder->position());
  uint32_t crc = 0;
  for (uint64_t left = size; result == SZ_OK && left > 0;) {
    const std::span<uint8_t> space = delegate->EntrySpace();
    if (space.empty()) return SevenZipResult::kMalformed;
    const size_t piece =
        static_cast<size_t>(std::min<uint64_t>(space.size(), left));
    for (size_t done = 0; result == SZ_OK && done < piece;) {
      const std::span<uint8_t> stretch =
          space.subspan(done, std::min(piece - done, kDecodeStretch));
      result = decoder->Read(stretch.data(), stretch.size());
      if (result == SZ_OK) crc = kit::Crc32(stretch, crc);
      done += stretch.size();
    }
    if (result != SZ_OK) break;
    if (!delegate->OnEntryBytes(piece)) return std::nullopt;
    left -= piece;
  }
  if (result != SZ_OK) {
    decoder.reset();
    return ResultFromSdk(result);
  }
  if (SzBitWithVals_Check(&db.CRCs, file_index)) {
    return crc == db.CRCs.Vals[file_index] ? SevenZipResult::kSuccess
                                           : SevenZipResult::kCrcMismatch;
  }
  // A file that fills its folder alone may carry its checksum as the folder's.
  if (SzBitWithVals_Check(&db.db.FolderCRCs, folder) && offset == 0 &&
      size == SzAr_GetFolderUnpackSize(&db.db, folder) &&
      crc != db.db.FolderCRCs.Vals[folder]) {
    return SevenZipResult::kCrcMismatch;
  }
  return SevenZipResult::kSuccess;
}

}  // namespace installer
