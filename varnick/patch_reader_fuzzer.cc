// Feeds arbitrary bytes to the patch reader and walks every stream it accepts.
#include <cstddef>
#include <cstdint>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/patch_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kit::test_support::ScopedLogCapture quiet(kit::LOG_FATAL);
  varnick::ParsedPatch parsed;
  if (!varnick::ParsePatch({data, size}, &parsed)) return 0;
  for (const varnick::PatchElement& element : parsed.elements) {
    varnick::EquivalenceReader equivalences = element.equivalences;
    while (equivalences.ReadEquivalence()) {
    }
    varnick::RawDeltaReader raw_deltas = element.raw_deltas;
    while (raw_deltas.ReadRawDelta()) {
    }
    varnick::ReferenceDeltaReader reference_deltas = element.reference_deltas;
    while (reference_deltas.ReadReferenceDelta()) {
    }
    for (const auto& [tag, reader] : element.extra_targets) {
      varnick::ExtraTargetReader targets = reader;
      while (targets.ReadExtraTarget()) {
      }
    }
  }
  return 0;
}
