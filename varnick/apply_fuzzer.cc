// Applies arbitrary patches to one fixed old file. The old file's CRC in the
// parsed header is set to the right value, so that every element runs instead
// of stopping at the old check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/crc32.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/element_apply.h"
#include "varnick/patch_reader.h"
#include "varnick/testing/fuzz_old_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> old_file =
      varnick::test_support::FuzzOldFile();
  static const uint32_t old_crc = kit::Crc32(old_file);
  static const kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  constexpr uint32_t kMaxNewSize = 1 << 20;

  varnick::ParsedPatch parsed;
  if (!varnick::ParsePatch({data, size}, &parsed)) return 0;
  if (parsed.header.old_size != old_file.size() ||
      parsed.header.new_size > kMaxNewSize)
    return 0;
  parsed.header.old_crc = old_crc;
  std::vector<uint8_t> new_file(parsed.header.new_size);
  varnick::ApplyPatchToBuffers(old_file, parsed, new_file);
  return 0;
}
