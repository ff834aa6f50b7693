#include <cstddef>
#include <cstdint>
#include <vector>

#include "installer/util/file_items/pending_moves.h"
#include "kit/logging.h"

// Whatever another program left in the value parses without harm, and what
// parses is written back in a form that parses to the same operations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<installer::PendingMove> moves;
  if (!installer::ParsePendingMoves(data, size, &moves)) return 0;
  for (const installer::PendingMove& move : moves) {
    installer::StripPendingMovePrefixes(move.source);
    installer::EndsAtPathBoundary(move.source, move.destination.size());
  }
  const std::vector<uint8_t> rebuilt = installer::BuildPendingMovesValue(moves);
  std::vector<installer::PendingMove> again;
  CHECK(installer::ParsePendingMoves(rebuilt.data(), rebuilt.size(), &again));
  CHECK(again == moves);
  return 0;
}
