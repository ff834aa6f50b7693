#include "installer/util/archive/seven_zip_folder_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Bcj2.h"
#include "Bra.h"
#include "Delta.h"
#include "Lzma2Dec.h"
#include "LzmaDec.h"
#include "Ppmd7.h"
#include "kit/byte_cursor.h"

namespace installer {
namespace {

// Method ids of the 7z format.
constexpr uint32_t kCopy = 0;
constexpr uint32_t kDelta = 3;
constexpr uint32_t kArm64 = 0xa;
constexpr uint32_t kRiscV = 0xb;
constexpr uint32_t kLzma2 = 0x21;
constexpr uint32_t kLzma = 0x30101;
constexpr uint32_t kPpmd = 0x30401;
constexpr uint32_t kX86 = 0x3030103;
constexpr uint32_t kBcj2 = 0x303011b;
constexpr uint32_t kPpc = 0x3030205;
constexpr uint32_t kIa64 = 0x3030401;
constexpr uint32_t kArm = 0x3030501;
constexpr uint32_t kArmThumb = 0x3030701;
constexpr uint32_t kSparc = 0x3030805;

// Input is read in pieces of this size: few system calls, little memory.
constexpr size_t kInputBufferSize = size_t{1} << 18;

// Reads `size` bytes or up to the stream's end.
SRes ReadFully(SevenZipByteStream* stream, uint8_t* data, size_t size,
               size_t* read) {
  *read = 0;
  while (*read < size) {
    size_t got = 0;
    if (SRes result = stream->Read(data + *read, size - *read, &got);
        result != SZ_OK) {
      return result;
    }
    if (got == 0) break;
    *read += got;
  }
  return SZ_OK;
}

// One pack stream: a byte range of the archive.
class PackStream : public SevenZipByteStream {
 public:
  PackStream(ArchiveSource* source, uint64_t offset, uint64_t size)
      : source_(source), offset_(offset), remaining_(size) {}

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    *read = 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
    while (*read < size) {
      size_t got = 0;
      if (!source_->ReadAt(offset_, data + *read, size - *read, &got))
        return SZ_ERROR_READ;
      if (got == 0)
        break;  // The archive ends early: the decoder above sees a short
                // stream.
      *read += got;
      offset_ += got;
      remaining_ -= got;
    }
    return SZ_OK;
  }

 private:
  ArchiveSource* source_;
  uint64_t offset_;
  uint64_t remaining_;
};

// Keeps a buffer of a stream's input for the decoders that consume it piece by
// piece.
class BufferedInput {
 public:
  explicit BufferedInput(std::unique_ptr<SevenZipByteStream> input)
      : input_(std::move(input)), buffer_(kInputBufferSize) {}

  // The unread input, refilled when empty; empty at the end of the input.
  SRes Peek(const uint8_t** data, size_t* size) {
    if (pos_ == end_ && !eof_) {
      pos_ = 0;
      if (SRes result =
              ReadFully(input_.get(), buffer_.data(), buffer_.size(), &end_);
          result != SZ_OK) {
        end_ = 0;
        return result;
      }
      eof_ = end_ < buffer_.size();
    }
    *data = buffer_.data() + pos_;
    *size = end_ - pos_;
    return SZ_OK;
  }
  void Consume(size_t size) { pos_ += size; }
  bool AtEnd() const { return pos_ == end_ && eof_; }

 private:
  std::unique_ptr<SevenZipByteStream> input_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

// Shared loop of the LZMA and LZMA2 decoders; `Decode` has
// LzmaDec_DecodeToBuf's shape.
template <typename Decoder,
          SRes (*Decode)(Decoder*, Byte*, SizeT*, const Byte*, SizeT*,
                         ELzmaFinishMode, ELzmaStatus*)>
SRes DecodeLzmaFamily(Decoder* decoder, BufferedInput* input,
                      uint64_t* remaining, uint8_t* data, size_t size,
                      size_t* read) {
  *read = 0;
  size = static_cast<size_t>(std::min<uint64_t>(size, *remaining));
  while (*read < size) {
    const uint8_t* in = nullptr;
    size_t in_size = 0;
    if (SRes result = input->Peek(&in, &in_size); result != SZ_OK)
      return result;
    SizeT out_len = size - *read;
    SizeT in_len = in_size;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    if (SRes result = Decode(decoder, data + *read, &out_len, in, &in_len,
                             LZMA_FINISH_ANY, &status);
        result != SZ_OK) {
      return result;
    }
    input->Consume(in_len);
    *read += out_len;
    *remaining -= out_len;
    if (out_len == 0 && in_len == 0) {
      // No progress: the input ended, or the stream ended before its stated
      // size.
      return status == LZMA_STATUS_NEEDS_MORE_INPUT ? SZ_ERROR_INPUT_EOF
                                                    : SZ_ERROR_DATA;
    }
  }
  return SZ_OK;
}

class LzmaStream : public SevenZipByteStream {
 public:
  LzmaStream(std::unique_ptr<SevenZipByteStream> input, uint64_t size,
             ISzAllocPtr alloc)
      : input_(std::move(input)), remaining_(size), alloc_(alloc) {
    LzmaDec_CONSTRUCT(&decoder_);
  }
  ~LzmaStream() override { LzmaDec_Free(&decoder_, alloc_); }

  SRes Init(const uint8_t* props, size_t props_size) {
    if (props_size != LZMA_PROPS_SIZE) return SZ_ERROR_UNSUPPORTED;
    // A dictionary larger than the whole output is never used: allocate only
    // what the output can reach.
    uint8_t trimmed[LZMA_PROPS_SIZE];
    std::memcpy(trimmed, props, LZMA_PROPS_SIZE);
    const uint64_t dictionary =
        std::min<uint64_t>(kit::LoadLittleEndian<uint32_t>(props + 1),
                           std::max<uint64_t>(remaining_, 1u << 12));
    for (int i = 0; i < 4; ++i)
      trimmed[1 + i] = static_cast<uint8_t>(dictionary >> (8 * i));
    if (SRes result =
            LzmaDec_Allocate(&decoder_, trimmed, LZMA_PROPS_SIZE, alloc_);
        result != SZ_OK) {
      return result;
    }
    LzmaDec_Init(&decoder_);
    return SZ_OK;
  }

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    return DecodeLzmaFamily<CLzmaDec, LzmaDec_DecodeToBuf>(
        &decoder_, &input_, &remaining_, data, size, read);
  }

 private:
  BufferedInput input_;
  uint64_t remaining_;
  ISzAllocPtr alloc_;
  CLzmaDec decoder_;
};

class Lzma2Stream : public SevenZipByteStream {
 public:
  Lzma2Stream(std::unique_ptr<SevenZipByteStream> input, uint64_t size,
              ISzAllocPtr alloc)
      : input_(std::move(input)), remaining_(size), alloc_(alloc) {
    Lzma2Dec_CONSTRUCT(&decoder_);
  }
  ~Lzma2Stream() override { Lzma2Dec_Free(&decoder_, alloc_); }

  SRes Init(const uint8_t* props, size_t props_size) {
    if (props_size != 1 || props[0] > 40) return SZ_ERROR_UNSUPPORTED;
    // The smallest dictionary class that still covers the whole output.
    uint8_t prop = props[0];
    auto dictionary = [](uint8_t p) -> uint64_t {
      return p == 40 ? 0xFFFFFFFFu : uint64_t{2u | (p & 1u)} << (p / 2 + 11);
    };
    while (prop > 0 && dictionary(prop - 1) >= remaining_) --prop;
    if (SRes result = Lzma2Dec_Allocate(&decoder_, prop, alloc_);
        result != SZ_OK)
      return result;
    Lzma2Dec_Init(&decoder_);
    return SZ_OK;
  }

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    return DecodeLzmaFamily<CLzma2Dec, Lzma2Dec_DecodeToBuf>(
        &decoder_, &input_, &remaining_, data, size, read);
  }

 private:
  BufferedInput input_;
  uint64_t remaining_;
  ISzAllocPtr alloc_;
  CLzma2Dec decoder_;
};

class PpmdStream : public SevenZipByteStream {
 public:
  PpmdStream(std::unique_ptr<SevenZipByteStream> input, uint64_t size,
             ISzAllocPtr alloc)
      : input_(std::move(input)), remaining_(size), alloc_(alloc) {
    Ppmd7_Construct(&ppmd_);
    byte_in_.vt.Read = &ReadByte;
    byte_in_.owner = this;
  }
  ~PpmdStream() override { Ppmd7_Free(&ppmd_, alloc_); }

  SRes Init(const uint8_t* props, size_t props_size) {
    if (props_size != 5) return SZ_ERROR_UNSUPPORTED;
    const unsigned order = props[0];
    const uint32_t memory = kit::LoadLittleEndian<uint32_t>(props + 1);
    if (order < PPMD7_MIN_ORDER || order > PPMD7_MAX_ORDER ||
        memory < PPMD7_MIN_MEM_SIZE || memory > PPMD7_MAX_MEM_SIZE) {
      return SZ_ERROR_UNSUPPORTED;
    }
    if (!Ppmd7_Alloc(&ppmd_, memory, alloc_)) return SZ_ERROR_MEM;
    Ppmd7_Init(&ppmd_, order);
    ppmd_.rc.dec.Stream = &byte_in_.vt;
    if (!Ppmd7z_RangeDec_Init(&ppmd_.rc.dec) || input_failed_) {
      return input_error_ != SZ_OK ? input_error_ : SZ_ERROR_DATA;
    }
    return SZ_OK;
  }

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    *read = 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
    for (; *read < size; ++*read) {
      const int symbol = Ppmd7z_DecodeSymbol(&ppmd_);
      if (input_failed_ || symbol < 0) {
        return input_error_ != SZ_OK ? input_error_ : SZ_ERROR_DATA;
      }
      data[*read] = static_cast<uint8_t>(symbol);
    }
    remaining_ -= size;
    if (remaining_ == 0 && !Ppmd7z_RangeDec_IsFinishedOK(&ppmd_.rc.dec))
      return SZ_ERROR_DATA;
    return SZ_OK;
  }

 private:
  struct ByteIn {
    IByteIn vt;
    PpmdStream* owner;
  };

  static Byte ReadByte(IByteInPtr p) {
    PpmdStream* self = reinterpret_cast<const ByteIn*>(p)->owner;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (SRes result = self->input_.Peek(&data, &size);
        result != SZ_OK || size == 0) {
      // Past the end the range decoder reads zeros; remember that the data was
      // short.
      self->input_failed_ = true;
      if (result != SZ_OK) self->input_error_ = result;
      return 0;
    }
    self->input_.Consume(1);
    return data[0];
  }

  BufferedInput input_;
  uint64_t remaining_;
  ISzAllocPtr alloc_;
  ByteIn byte_in_;
  bool input_failed_ = false;
  SRes input_error_ = SZ_OK;
  CPpmd7 ppmd_;
};

// The branch converters turn the addresses of one processor's jumps back into
// their relative form. They convert whole instructions only, so a few bytes at
// a piece's end wait for the next piece; at the stream's end they pass through
// unchanged.
class BranchStream : public SevenZipByteStream {
 public:
  using Converter = z7_Func_BranchConv;
  using StateConverter = z7_Func_BranchConvSt;

  BranchStream(std::unique_ptr<SevenZipByteStream> input, Converter converter,
               uint32_t pc)
      : input_(std::move(input)),
        converter_(converter),
        pc_(pc),
        buffer_(kInputBufferSize) {}
  BranchStream(std::unique_ptr<SevenZipByteStream> input,
               StateConverter converter)
      : input_(std::move(input)),
        state_converter_(converter),
        state_(Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL),
        buffer_(kInputBufferSize) {}

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    *read = 0;
    while (*read < size) {
      if (pos_ < converted_end_) {
        const size_t n = std::min(size - *read, converted_end_ - pos_);
        std::memcpy(data + *read, buffer_.data() + pos_, n);
        pos_ += n;
        *read += n;
        continue;
      }
      if (eof_) break;
      // Keep the bytes that still wait for conversion, then refill behind them.
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      size_t got = 0;
      if (SRes result = ReadFully(input_.get(), buffer_.data() + end_,
                                  buffer_.size() - end_, &got);
          result != SZ_OK) {
        return result;
      }
      eof_ = got < buffer_.size() - end_;
      end_ += got;
      const size_t converted = Convert(buffer_.data(), end_);
      converted_end_ = eof_ ? end_ : converted;
    }
    return SZ_OK;
  }

 private:
  size_t Convert(uint8_t* data, size_t size) {
    uint8_t* end = state_converter_ ? state_converter_(data, size, pc_, &state_)
                                    : converter_(data, size, pc_);
    const size_t converted = static_cast<size_t>(end - data);
    pc_ += static_cast<uint32_t>(converted);
    return converted;
  }

  std::unique_ptr<SevenZipByteStream> input_;
  Converter converter_ = nullptr;
  StateConverter state_converter_ = nullptr;
  uint32_t pc_ = 0;
  uint32_t state_ = 0;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;            // Next byte to hand out.
  size_t converted_end_ = 0;  // End of the bytes ready to hand out.
  size_t end_ = 0;            // End of the bytes read.
  bool eof_ = false;
};

class DeltaStream : public SevenZipByteStream {
 public:
  DeltaStream(std::unique_ptr<SevenZipByteStream> input, unsigned distance)
      : input_(std::move(input)), distance_(distance) {
    Delta_Init(state_);
  }

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    if (SRes result = input_->Read(data, size, read); result != SZ_OK)
      return result;
    Delta_Decode(state_, distance_, data, *read);
    return SZ_OK;
  }

 private:
  std::unique_ptr<SevenZipByteStream> input_;
  unsigned distance_;
  Byte state_[DELTA_STATE_SIZE];
};

// x86 code split into a main stream, call and jump targets and a range-coded
// selector.
class Bcj2Stream : public SevenZipByteStream {
 public:
  Bcj2Stream(std::unique_ptr<SevenZipByteStream> inputs[BCJ2_NUM_STREAMS],
             uint64_t size)
      : remaining_(size) {
    Bcj2Dec_Init(&decoder_);
    for (int i = 0; i < BCJ2_NUM_STREAMS; ++i) {
      inputs_[i] = std::move(inputs[i]);
      buffers_[i].resize(kInputBufferSize);
      decoder_.bufs[i] = decoder_.lims[i] = buffers_[i].data();
    }
  }

  SRes Read(uint8_t* data, size_t size, size_t* read) override {
    size = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
    decoder_.dest = data;
    decoder_.destLim = data + size;
    while (decoder_.dest != decoder_.destLim) {
      uint8_t* const before = decoder_.dest;
      if (Bcj2Dec_Decode(&decoder_) != SZ_OK) return SZ_ERROR_DATA;
      // A full output ends the call even when the decoder already asks for more
      // input.
      if (decoder_.dest == decoder_.destLim) break;
      if (decoder_.state < BCJ2_NUM_STREAMS) {
        const unsigned stream = decoder_.state;
        size_t got = 0;
        if (SRes result =
                ReadFully(inputs_[stream].get(), buffers_[stream].data(),
                          buffers_[stream].size(), &got);
            result != SZ_OK) {
          return result;
        }
        // The call and jump streams hold whole 32-bit addresses.
        if (got == 0 || (BCJ2_IS_32BIT_STREAM(stream) && got % 4 != 0))
          return SZ_ERROR_DATA;
        decoder_.bufs[stream] = buffers_[stream].data();
        decoder_.lims[stream] = buffers_[stream].data() + got;
      } else if (decoder_.dest == before) {
        return SZ_ERROR_DATA;
      }
    }
    *read = size;
    remaining_ -= size;
    return SZ_OK;
  }

 private:
  std::unique_ptr<SevenZipByteStream> inputs_[BCJ2_NUM_STREAMS];
  std::vector<uint8_t> buffers_[BCJ2_NUM_STREAMS];
  uint64_t remaining_;
  CBcj2Dec decoder_;
};

// Builds the stream of one coder's output, with the streams of its inputs below
// it.
class ChainBuilder {
 public:
  ChainBuilder(const CSzArEx& db, uint32_t folder_index,
               const CSzFolder& folder, const uint8_t* coder_data,
               ArchiveSource* source, ISzAllocPtr alloc)
      : folder_(folder),
        coder_data_(coder_data),
        source_(source),
        alloc_(alloc) {
    const CSzAr& ar = db.db;
    unpack_sizes_ = ar.CoderUnpackSizes + ar.FoToCoderUnpackSizes[folder_index];
    pack_positions_ =
        ar.PackPositions + ar.FoStartPackStreamIndex[folder_index];
    data_pos_ = db.dataPos;
  }

  SRes Build(uint32_t coder_index, std::unique_ptr<SevenZipByteStream>* out,
             int depth = 0) {
    if (coder_index >= folder_.NumCoders ||
        depth >= SZ_NUM_CODERS_IN_FOLDER_MAX) {
      return SZ_ERROR_ARCHIVE;
    }
    const CSzCoderInfo& coder = folder_.Coders[coder_index];
    uint32_t first_in = 0;
    for (uint32_t i = 0; i < coder_index; ++i)
      first_in += folder_.Coders[i].NumStreams;
    const uint32_t expected_inputs =
        coder.MethodID == kBcj2 ? BCJ2_NUM_STREAMS : 1;
    if (coder.NumStreams != expected_inputs) return SZ_ERROR_UNSUPPORTED;
    std::unique_ptr<SevenZipByteStream> inputs[BCJ2_NUM_STREAMS];
    for (uint32_t k = 0; k < coder.NumStreams; ++k) {
      if (SRes result = BuildInput(first_in + k, &inputs[k], depth);
          result != SZ_OK) {
        return result;
      }
    }
    const uint8_t* props = coder_data_ + coder.PropsOffset;
    const uint64_t size = unpack_sizes_[coder_index];
    switch (coder.MethodID) {
      case kCopy:
        if (coder.PropsSize != 0) return SZ_ERROR_UNSUPPORTED;
        *out = std::move(inputs[0]);
        return SZ_OK;
      case kLzma:
        return Init(
            std::make_unique<LzmaStream>(std::move(inputs[0]), size, alloc_),
            props, coder.PropsSize, out);
      case kLzma2:
        return Init(
            std::make_unique<Lzma2Stream>(std::move(inputs[0]), size, alloc_),
            props, coder.PropsSize, out);
      case kPpmd:
        return Init(
            std::make_unique<PpmdStream>(std::move(inputs[0]), size, alloc_),
            props, coder.PropsSize, out);
      case kBcj2:
        if (coder.PropsSize != 0) return SZ_ERROR_UNSUPPORTED;
        *out = std::make_unique<Bcj2Stream>(inputs, size);
        return SZ_OK;
      case kDelta:
        if (coder.PropsSize != 1) return SZ_ERROR_UNSUPPORTED;
        *out =
            std::make_unique<DeltaStream>(std::move(inputs[0]), props[0] + 1u);
        return SZ_OK;
      case kX86:
        if (coder.PropsSize != 0) return SZ_ERROR_UNSUPPORTED;
        *out = std::make_unique<BranchStream>(std::move(inputs[0]),
                                              Z7_BRANCH_CONV_ST_DEC(X86));
        return SZ_OK;
    }
    BranchStream::Converter converter = nullptr;
    switch (coder.MethodID) {
      case kArm64:
        converter = Z7_BRANCH_CONV_DEC(ARM64);
        break;
      case kRiscV:
        converter = Z7_BRANCH_CONV_DEC(RISCV);
        break;
      case kPpc:
        converter = Z7_BRANCH_CONV_DEC(PPC);
        break;
      case kIa64:
        converter = Z7_BRANCH_CONV_DEC(IA64);
        break;
      case kArm:
        converter = Z7_BRANCH_CONV_DEC(ARM);
        break;
      case kArmThumb:
        converter = Z7_BRANCH_CONV_DEC(ARMT);
        break;
      case kSparc:
        converter = Z7_BRANCH_CONV_DEC(SPARC);
        break;
      default:
        return SZ_ERROR_UNSUPPORTED;
    }
    // ARM64 and RISC-V may name the address of the data's start.
    uint32_t pc = 0;
    if (coder.PropsSize == 4 &&
        (coder.MethodID == kArm64 || coder.MethodID == kRiscV)) {
      pc = kit::LoadLittleEndian<uint32_t>(props);
      if (pc & 3) return SZ_ERROR_UNSUPPORTED;
    } else if (coder.PropsSize != 0) {
      return SZ_ERROR_UNSUPPORTED;
    }
    *out = std::make_unique<BranchStream>(std::move(inputs[0]), converter, pc);
    return SZ_OK;
  }

 private:
  template <typename Stream>
  static SRes Init(std::unique_ptr<Stream> stream, const uint8_t* props,
                   size_t props_size,
                   std::unique_ptr<SevenZipByteStream>* out) {
    if (SRes result = stream->Init(props, props_size); result != SZ_OK)
      return result;
    *out = std::move(stream);
    return SZ_OK;
  }

  // An input is either bound to another coder's output or read from a pack
  // stream.
  SRes BuildInput(uint32_t in_index, std::unique_ptr<SevenZipByteStream>* out,
                  int depth) {
    for (uint32_t b = 0; b < folder_.NumBonds; ++b) {
      if (folder_.Bonds[b].InIndex == in_index)
        return Build(folder_.Bonds[b].OutIndex, out, depth + 1);
    }
    for (uint32_t p = 0; p < folder_.NumPackStreams; ++p) {
      if (folder_.PackStreams[p] == in_index) {
        const uint64_t begin = pack_positions_[p];
        const uint64_t end = pack_positions_[p + 1];
        if (end < begin) return SZ_ERROR_ARCHIVE;
        *out = std::make_unique<PackStream>(source_, data_pos_ + begin,
                                            end - begin);
        return SZ_OK;
      }
    }
    return SZ_ERROR_ARCHIVE;
  }

  const CSzFolder& folder_;
  const uint8_t* coder_data_;
  ArchiveSource* source_;
  ISzAllocPtr alloc_;
  const UInt64* unpack_sizes_;
  const UInt64* pack_positions_;
  uint64_t data_pos_;
};

}  // namespace

SRes SevenZipFolderDecoder::Create(
    const CSzArEx& db, uint32_t folder_index, ArchiveSource* source,
    ISzAllocPtr alloc, std::unique_ptr<SevenZipFolderDecoder>* decoder) {
  const CSzAr& ar = db.db;
  if (folder_index >= ar.NumFolders) return SZ_ERROR_ARCHIVE;
  const uint8_t* coder_data = ar.CodersData + ar.FoCodersOffsets[folder_index];
  CSzData data = {coder_data, ar.FoCodersOffsets[folder_index + 1] -
                                  ar.FoCodersOffsets[folder_index]};
  CSzFolder folder;
  if (SRes result = SzGetNextFolderItem(&folder, &data); result != SZ_OK)
    return result;
  if (data.Size != 0 ||
      folder.UnpackStream != ar.FoToMainUnpackSizeIndex[folder_index]) {
    return SZ_ERROR_ARCHIVE;
  }
  ChainBuilder builder(db, folder_index, folder, coder_data, source, alloc);
  std::unique_ptr<SevenZipByteStream> output;
  if (SRes result = builder.Build(folder.UnpackStream, &output);
      result != SZ_OK)
    return result;
  decoder->reset(new SevenZipFolderDecoder(std::move(output)));
  return SZ_OK;
}

SRes SevenZipFolderDecoder::Read(uint8_t* data, size_t size) {
  size_t read = 0;
  if (SRes result = ReadFully(output_.get(), data, size, &read);
      result != SZ_OK)
    return result;
  position_ += read;
  return read == size ? SZ_OK : SZ_ERROR_DATA;
}

SRes SevenZipFolderDecoder::Skip(uint64_t size) {
  uint8_t scratch[1 << 14];
  while (size > 0) {
    const size_t n =
        static_cast<size_t>(std::min<uint64_t>(size, sizeof(scratch)));
    if (SRes result = Read(scratch, n); result != SZ_OK) return result;
    size -= n;
  }
  return SZ_OK;
}

}  // namespace installer
