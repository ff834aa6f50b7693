// Runs the bsdiff-style header and control blocks on arbitrary patches over one
// fixed old file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "varnick/bsdiff/bsdiff_apply.h"
#include "varnick/testing/fuzz_old_file.h"
#include "varnick/testing/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> old_file =
      varnick::test_support::FuzzOldFile();
  varnick::test_support::MemoryStream patch(
      std::vector<uint8_t>(data, data + size));
  varnick::test_support::MemoryStream output;
  output.set_write_limit(1 << 22);
  varnick::BsdiffHeader header;
  if (varnick::ReadBsdiffHeader(patch, &header) !=
      varnick::BsdiffStatus::kApplied)
    return 0;
  varnick::ApplyBsdiffControlBlocks(header, patch, old_file, output);
  return 0;
}
