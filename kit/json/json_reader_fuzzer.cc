// Feeds arbitrary bytes to the JSON reader: every input ends in a value or in
// an error with a position inside the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/json/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kit::JsonError error;
  if (!kit::ReadJson(text, &error)) {
    if (error.message.empty() || error.line < 1 || error.column < 1 ||
        static_cast<size_t>(error.line) > size + 1 ||
        static_cast<size_t>(error.column) > size + 1) {
      std::abort();
    }
  }
  return 0;
}
