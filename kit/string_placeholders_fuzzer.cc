#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/string_placeholders.h"

// Any message with any number of substitutions is filled without reading
// past the list: the first byte gives the count (up to 9), the rest is the
// message as 16-bit units. Substitutions without a "$" make the result at
// most as long as the message with every placeholder filled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<std::wstring> substitutions(data[0] % 10);
  for (size_t i = 0; i < substitutions.size(); ++i)
    substitutions[i] = std::wstring(i + 1, static_cast<wchar_t>(L'A' + i));
  std::wstring format;
  for (size_t i = 1; i + 1 < size; i += 2)
    format.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  const std::wstring result =
      kit::ReplaceStringPlaceholders(format, substitutions);
  size_t dollars = 0;
  for (wchar_t c : format) dollars += c == L'$';
  CHECK(result.size() <= format.size() + 8 * dollars);
  if (dollars == 0) CHECK(result == format);
  return 0;
}
