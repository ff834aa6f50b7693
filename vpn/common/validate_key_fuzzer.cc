// Feeds arbitrary bytes to the key check. A key that passes comes back
// unchanged, and every log line is one of the fixed texts, so none can carry
// the value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/wireguard_validation.h"

namespace {

bool IsFixedText(std::string_view line) {
  for (std::string_view text : {"`private_key` does not have a value",
                                "`private_key` contains invalid characters",
                                "`private_key` is not base64 encoded",
                                "`private_key` is not the correct length"}) {
    if (line == text) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  log.Clear();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> key = vpn::ValidateKey(input, "private_key");
  const std::vector<std::string> lines = log.lines();
  CHECK(lines.size() == (key ? 0u : 1u));
  for (const std::string& line : lines) CHECK(IsFixedText(line)) << line.size();
  if (key) {
    CHECK(*key == input);
    CHECK(key->size() == 44);
  }
  return 0;
}
