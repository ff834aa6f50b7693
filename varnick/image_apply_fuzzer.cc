// Applies arbitrary patches to the first builds of the fixture program, for
// every machine with a disassembler (PE and ELF alike), so that reference
// correction runs over real images with hostile equivalences, deltas and extra
// targets. A patch is tried on each image of its old size, with the old CRC in
// the parsed header set to the right value for that image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/crc32.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/element_apply.h"
#include "varnick/patch_reader.h"
#include "varnick/testing/image_fixtures.h"
#include "varnick/testing/testdata_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  static const std::vector<std::vector<uint8_t>> old_images = [] {
    std::vector<std::vector<uint8_t>> images;
    for (const varnick::test_support::ImageFixture& fixture :
         varnick::test_support::kImageFixtures) {
      images.push_back(varnick::test_support::ReadTestData(fixture.old_path));
    }
    return images;
  }();
  constexpr uint32_t kMaxNewSize = 1 << 20;

  varnick::ParsedPatch parsed;
  if (!varnick::ParsePatch({data, size}, &parsed) ||
      parsed.header.new_size > kMaxNewSize) {
    return 0;
  }
  for (const std::vector<uint8_t>& old_image : old_images) {
    if (parsed.header.old_size != old_image.size()) continue;
    parsed.header.old_crc = kit::Crc32(old_image);
    std::vector<uint8_t> new_image(parsed.header.new_size);
    varnick::ApplyPatchToBuffers(old_image, parsed, new_image);
  }
  return 0;
}
