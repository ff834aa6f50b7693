#include "varnick/reloc_win32.h"

#include <algorithm>
#include <utility>

#include "absl/strings/str_format.h"
#include "kit/logging.h"

namespace varnick {

namespace {

constexpr uint32_t kBlockHeaderSize = 8;
constexpr uint32_t kEntrySize = 2;

bool TableInsideImage(kit::ConstByteRange image, RelocRegion table) {
  return table.offset <= image.size() &&
         table.size <= image.size() - table.offset;
}

}  // namespace

bool ListRelocationBlocks(kit::ConstByteRange image, RelocRegion table,
                          std::vector<uint32_t>* blocks) {
  blocks->clear();
  if (!TableInsideImage(image, table) || table.size >= kAddressLimit)
    return false;
  uint64_t position = table.offset;
  const uint64_t end = position + table.size;
  while (end - position >= kBlockHeaderSize) {
    blocks->push_back(static_cast<uint32_t>(position));
    const uint32_t block_size =
        kit::LoadLittleEndian<uint32_t>(&image[position + 4]);
    if (block_size < kBlockHeaderSize || block_size % 4 != 0 ||
        block_size > end - position) {
      return false;
    }
    position += block_size;
  }
  return position == end;
}

RelocUnitWalker::RelocUnitWalker(kit::ConstByteRange image, RelocRegion table,
                                 const std::vector<uint32_t>& blocks,
                                 uint32_t lo, uint32_t hi)
    : image_(image), end_(0), position_(0), entries_end_(0) {
  // A table outside the image, or bounds the wrong way round, hold no entry.
  if (!TableInsideImage(image, table) || lo > hi) return;
  const uint64_t table_end = uint64_t{table.offset} + table.size;
  const uint64_t begin = std::clamp<uint64_t>(lo, table.offset, table_end);
  end_ = std::clamp<uint64_t>(hi, table.offset, table_end);
  position_ = entries_end_ = end_;
  if (blocks.empty()) return;

  auto block = std::upper_bound(blocks.begin(), blocks.end(), begin);
  if (block == blocks.begin() || !EnterBlock(*(block - 1))) {
    position_ = entries_end_ = end_;
    return;
  }
  if (begin > position_) {
    const uint64_t skip = (begin - position_ + 1) & ~uint64_t{1};
    position_ = std::min(position_ + skip, entries_end_);
  }
}

bool RelocUnitWalker::EnterBlock(uint64_t position) {
  if (position > end_ || end_ - position < kBlockHeaderSize + kEntrySize)
    return false;
  page_rva_ = kit::LoadLittleEndian<uint32_t>(&image_[position]);
  const uint32_t block_size =
      kit::LoadLittleEndian<uint32_t>(&image_[position + 4]);
  if (block_size < kBlockHeaderSize || block_size % 2 != 0) return false;
  position_ = position + kBlockHeaderSize;
  entries_end_ = position + block_size;
  return true;
}

std::optional<RelocUnit> RelocUnitWalker::Next() {
  while (entries_end_ - position_ < kEntrySize) {
    if (!EnterBlock(entries_end_)) return std::nullopt;
  }
  if (position_ > end_ || end_ - position_ < kEntrySize) return std::nullopt;
  const uint16_t entry = kit::LoadLittleEndian<uint16_t>(&image_[position_]);
  RelocUnit unit = {static_cast<uint16_t>(entry >> 12),
                    static_cast<uint32_t>(position_),
                    page_rva_ + (entry & 0xFFFu)};
  position_ += kEntrySize;
  return unit;
}

Win32RelocScanner::Win32RelocScanner(RelocUnitWalker walker, uint16_t type,
                                     uint32_t target_bound,
                                     const AddressMap& map)
    : walker_(std::move(walker)),
      type_(type),
      target_bound_(target_bound),
      target_rva_to_offset_(map) {}

std::optional<Reference> Win32RelocScanner::Next() {
  while (std::optional<RelocUnit> unit = walker_.Next()) {
    if (unit->type != type_) continue;
    const uint32_t target = target_rva_to_offset_.Lookup(unit->rva);
    if (target == kNoOffset || target >= target_bound_) continue;
    return Reference{unit->location, target};
  }
  return std::nullopt;
}

Win32RelocRewriter::Win32RelocRewriter(uint16_t type,
                                       kit::MutableByteRange image,
                                       const std::vector<uint32_t>& blocks,
                                       const AddressMap& map)
    : type_(type), image_(image), blocks_(blocks), target_offset_to_rva_(map) {}

void Win32RelocRewriter::Put(Reference reference) {
  // A patch may place a location where the new image has no relocation block
  // (an empty table among them) or too near its end: nothing fits there.
  if (uint64_t{reference.location} + kEntrySize > image_.size()) return;
  auto block =
      std::upper_bound(blocks_.begin(), blocks_.end(), reference.location);
  if (block == blocks_.begin()) return;
  --block;
  if (uint64_t{*block} + kBlockHeaderSize > image_.size()) return;

  const uint32_t page_rva = kit::LoadLittleEndian<uint32_t>(&image_[*block]);
  const uint32_t target_rva = target_offset_to_rva_.Lookup(reference.target);
  const uint32_t low = (target_rva - page_rva) & 0xFFFu;
  if (target_rva == kNoRva || page_rva + low != target_rva) {
    LOG(ERROR) << absl::StrFormat("Invalid RVA at %08X.", reference.location);
    return;
  }
  const uint16_t entry = static_cast<uint16_t>((type_ << 12) | low);
  image_[reference.location] = static_cast<uint8_t>(entry);
  image_[reference.location + 1] = static_cast<uint8_t>(entry >> 8);
}

}  // namespace varnick
