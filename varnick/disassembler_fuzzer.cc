// Parses arbitrary bytes as a PE and an ELF image of each machine, runs every
// scanner over the whole image, puts every reference found, plus references
// at the image's last bytes, into a copy, and mixes each found branch into the
// instruction at the image's start.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/disassembler_factory.h"

namespace {

void Exercise(const uint8_t* data, size_t size, varnick::ExecutableType type) {
  std::unique_ptr<varnick::Disassembler> disassembler =
      varnick::MakeDisassembler({data, size}, type);
  if (!disassembler) return;
  std::vector<uint8_t> copy(disassembler->image().begin(),
                            disassembler->image().end());
  const uint32_t image_size = static_cast<uint32_t>(copy.size());
  for (const varnick::ReferenceKind& kind :
       disassembler->ListReferenceKinds()) {
    std::unique_ptr<varnick::ReferenceRewriter> rewriter =
        disassembler->MakeRewriter(kind, copy);
    std::unique_ptr<varnick::ReferenceScanner> scanner =
        disassembler->MakeScanner(kind, 0, image_size);
    std::unique_ptr<varnick::ReferenceMixer> mixer = disassembler->MakeMixer(
        kind, disassembler->image(), disassembler->image());
    while (std::optional<varnick::Reference> reference = scanner->Next()) {
      rewriter->Put(*reference);
      if (mixer) mixer->MixReferenceBytes(reference->location, 0);
    }
    for (uint32_t back = 0; back <= 8 && back <= image_size; ++back) {
      rewriter->Put({image_size - back, 0});
      rewriter->Put({image_size - back, image_size - back});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  for (varnick::ExecutableType type :
       {varnick::ExecutableType::kPeX86, varnick::ExecutableType::kPeX64,
        varnick::ExecutableType::kElfX86, varnick::ExecutableType::kElfX64,
        varnick::ExecutableType::kElfArm, varnick::ExecutableType::kElfArm64}) {
    Exercise(data, size, type);
  }
  return 0;
}
