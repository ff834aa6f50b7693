#ifndef KIT_LANGUAGE_TAG_H_
#define KIT_LANGUAGE_TAG_H_

// BCP 47 language tags ("en-US", "zh-Hant-TW", "sr-Latn"): a parser for tags
// that come from outside (the registry, the system's language list) and their
// canonical text form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kit {

// A well-formed language tag in canonical form. The canonical form has the
// case of the standard's conventions (language, extended language, variants,
// extensions and private use in lower case, the script in title case, a
// letter region in upper case) and a minimal map of legacy forms:
//   the language "iw" is "he", "in" is "id" and "ji" is "yi";
//   "zh-chs" and "zh-cht" (without a script) are "zh-Hans" and "zh-Hant".
// Nothing else is rewritten: no extended language is folded into its
// language, no region or variant is replaced.
class LanguageTag {
 public:
  // A locale name on Windows holds at most 85 units with its terminator; no
  // longer text names a language the system or the updater would write.
  static constexpr size_t kMaxLength = 84;

  // The tag written in `text`, or nothing when `text` is not a well-formed
  // tag: a language of 2 to 8 letters with its optional parts (up to three
  // extended languages, a script, a region, variants, extensions and a
  // private-use part), or a private-use tag alone ("x-..."), subtags joined
  // by single hyphens, ASCII only, at most kMaxLength characters before and
  // after canonicalisation. The irregular legacy tags ("i-klingon",
  // "en-GB-oed") are not accepted.
  static std::optional<LanguageTag> Parse(std::wstring_view text);

  // The canonical text ("zh-Hant-TW").
  const std::string& text() const { return text_; }

  // The primary language subtag in lower case ("zh"); empty for a tag of
  // private use alone.
  std::string_view language() const {
    return std::string_view(text_).substr(0, language_length_);
  }

 private:
  LanguageTag(std::string text, size_t language_length)
      : text_(std::move(text)), language_length_(language_length) {}

  std::string text_;
  size_t language_length_;
};

}  // namespace kit

#endif  // KIT_LANGUAGE_TAG_H_
