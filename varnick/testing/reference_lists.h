#ifndef VARNICK_TESTING_REFERENCE_LISTS_H_
#define VARNICK_TESTING_REFERENCE_LISTS_H_

// Test helpers that read a disassembler's references and reference kinds into
// plain lists for comparison.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "varnick/disassembler.h"

namespace varnick::test_support {

// Everything `scanner` yields, in its order.
inline std::vector<Reference> DrainScanner(ReferenceScanner& scanner) {
  std::vector<Reference> references;
  while (std::optional<Reference> reference = scanner.Next()) {
    references.push_back(*reference);
  }
  return references;
}

// The references of `kind` whose location lies in [lower, upper).
inline std::vector<Reference> ScanReferences(Disassembler& disassembler,
                                             const ReferenceKind& kind,
                                             uint32_t lower, uint32_t upper) {
  std::unique_ptr<ReferenceScanner> scanner =
      disassembler.MakeScanner(kind, lower, upper);
  return DrainScanner(*scanner);
}

// Every reference of the kind at position `kind` of the disassembler's list.
inline std::vector<Reference> ScanKind(Disassembler& disassembler,
                                       size_t kind) {
  return ScanReferences(disassembler, disassembler.ListReferenceKinds()[kind],
                        0, static_cast<uint32_t>(disassembler.size()));
}

// Width, type tag and pool tag of each kind, in list order: part of the patch
// format.
inline std::vector<std::array<uint32_t, 3>> KindShapes(
    const Disassembler& disassembler) {
  std::vector<std::array<uint32_t, 3>> shapes;
  for (const ReferenceKind& kind : disassembler.ListReferenceKinds())
    shapes.push_back({kind.width, kind.type_tag, kind.pool_tag});
  return shapes;
}

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_REFERENCE_LISTS_H_
