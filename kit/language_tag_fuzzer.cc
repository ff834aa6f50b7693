#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "kit/language_tag.h"
#include "kit/logging.h"

// Whatever a registry value or the system's language list holds parses
// without harm, and a tag's canonical text is a tag whose canonical text is
// itself. The input is read as 16-bit units, as Windows stores text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  const std::optional<kit::LanguageTag> tag = kit::LanguageTag::Parse(text);
  if (!tag) return 0;
  CHECK(!tag->text().empty());
  CHECK(tag->text().size() <= kit::LanguageTag::kMaxLength);
  CHECK(tag->text().compare(0, tag->language().size(), tag->language()) == 0);
  const std::optional<kit::LanguageTag> again = kit::LanguageTag::Parse(
      std::wstring(tag->text().begin(), tag->text().end()));
  CHECK(again);
  CHECK(again->text() == tag->text());
  CHECK(again->language() == tag->language());
  return 0;
}
