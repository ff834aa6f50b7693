#ifndef VARNICK_TESTING_REFERENCE_LISTS_H_
#define VARNICK_TESTING_REFERENCE_LISTS_H_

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

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_REFERENCE_LISTS_H_
