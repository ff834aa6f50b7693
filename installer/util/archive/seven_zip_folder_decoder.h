#ifndef INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_FOLDER_DECODER_H_
#define INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_FOLDER_DECODER_H_

// Decodes one folder (solid block) of a 7z archive through its chain of coders
// and filters, as a stream that the 7z reader pulls file contents from.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "7z.h"
#include "installer/util/archive/archive_source.h"

namespace installer {

// A stage of a folder's coder chain: yields decoded bytes front to back.
class SevenZipByteStream {
 public:
  virtual ~SevenZipByteStream() = default;
  // Reads up to `size` bytes; fewer only at the stream's end. Returns an LZMA
  // SDK result.
  virtual SRes Read(uint8_t* data, size_t size, size_t* read) = 0;
};

// Decodes one folder (a solid block) of a 7z archive as a stream, front to
// back. Memory stays bounded by the coders' own state (dictionaries and small
// buffers), whatever the folder's size: the caller pulls each file's bytes
// straight into the memory it writes the file from.
//
// Coders: copy, LZMA, LZMA2, PPMd; the branch filters (x86, ARM, ARMT, ARM64,
// PPC, SPARC, IA64, RISC-V), Delta and BCJ2 over them.
class SevenZipFolderDecoder {
 public:
  // Builds the coder chain of `folder_index`. `db` and `source` must outlive
  // the decoder; decoder memory comes from `alloc`. Returns
  // SZ_ERROR_UNSUPPORTED for an unknown coder or chain, SZ_ERROR_ARCHIVE for an
  // inconsistent one, SZ_ERROR_MEM when memory runs out.
  static SRes Create(const CSzArEx& db, uint32_t folder_index,
                     ArchiveSource* source, ISzAllocPtr alloc,
                     std::unique_ptr<SevenZipFolderDecoder>* decoder);

  // Fills exactly `size` bytes; a folder that ends first is SZ_ERROR_DATA.
  SRes Read(uint8_t* data, size_t size);
  // Decodes and drops `size` bytes.
  SRes Skip(uint64_t size);
  // Bytes of the folder decoded so far.
  uint64_t position() const { return position_; }

 private:
  explicit SevenZipFolderDecoder(std::unique_ptr<SevenZipByteStream> output)
      : output_(std::move(output)) {}

  std::unique_ptr<SevenZipByteStream> output_;
  uint64_t position_ = 0;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_FOLDER_DECODER_H_
