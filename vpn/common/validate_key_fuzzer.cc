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
#include "vpn/common/wireguard_validation.h"

namespace {

std::vector<std::string>& Lines() {
  static std::vector<std::string>* lines = new std::vector<std::string>();
  return *lines;
}

bool IsFixedText(std::string_view line) {
  size_t prefix_end = line.find("] ");
  if (prefix_end == std::string_view::npos) return false;
  line.remove_prefix(prefix_end + 2);
  for (std::string_view text : {"`private_key` does not have a value\n",
                                "`private_key` contains invalid characters\n",
                                "`private_key` is not base64 encoded\n",
                                "`private_key` is not the correct length\n"}) {
    if (line == text) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kit::SetMinLogLevel(-1);
  kit::SetLogMessageHandler([](kit::LogSeverity, std::string_view line) {
    Lines().emplace_back(line);
    return true;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Lines().clear();
  std::optional<std::string> key = vpn::ValidateKey(input, "private_key");
  CHECK(Lines().size() == (key ? 0u : 1u));
  for (const std::string& line : Lines())
    CHECK(IsFixedText(line)) << line.size();
  if (key) {
    CHECK(*key == input);
    CHECK(key->size() == 44);
  }
  return 0;
}
