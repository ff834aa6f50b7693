#include "kit/language_tag.h"

#include <algorithm>
#include <vector>

namespace kit {
namespace {

bool IsAsciiAlpha(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlphanumeric(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

bool AllOf(std::string_view subtag, bool (*test)(char)) {
  return std::all_of(subtag.begin(), subtag.end(), test);
}
bool IsAlpha(std::string_view subtag, size_t min, size_t max) {
  return subtag.size() >= min && subtag.size() <= max &&
         AllOf(subtag, IsAsciiAlpha);
}
bool IsAlphanumeric(std::string_view subtag, size_t min, size_t max) {
  return subtag.size() >= min && subtag.size() <= max &&
         AllOf(subtag, IsAsciiAlphanumeric);
}
bool IsRegion(std::string_view subtag) {
  return IsAlpha(subtag, 2, 2) ||
         (subtag.size() == 3 && AllOf(subtag, IsAsciiDigit));
}
bool IsVariant(std::string_view subtag) {
  return IsAlphanumeric(subtag, 5, 8) ||
         (subtag.size() == 4 && IsAsciiDigit(subtag[0]) &&
          IsAlphanumeric(subtag, 4, 4));
}
bool IsSingleton(std::string_view subtag) {
  return subtag.size() == 1 && IsAsciiAlphanumeric(subtag[0]) && subtag != "x";
}

// The lower-cased text, or nothing when it holds anything but ASCII letters,
// digits and hyphens.
std::optional<std::string> LowerAscii(std::wstring_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (wchar_t c : text) {
    if (c >= L'A' && c <= L'Z') c += L'a' - L'A';
    if (!(c >= L'a' && c <= L'z') && !(c >= L'0' && c <= L'9') && c != L'-')
      return std::nullopt;
    lower.push_back(static_cast<char>(c));
  }
  return lower;
}

// The subtags between hyphens, or nothing when one of them is empty.
std::optional<std::vector<std::string_view>> Split(std::string_view text) {
  std::vector<std::string_view> subtags;
  size_t start = 0;
  while (true) {
    const size_t hyphen = text.find('-', start);
    const std::string_view subtag = text.substr(
        start, hyphen == std::string_view::npos ? hyphen : hyphen - start);
    if (subtag.empty()) return std::nullopt;
    subtags.push_back(subtag);
    if (hyphen == std::string_view::npos) return subtags;
    start = hyphen + 1;
  }
}

// Consumes "x" and its subtags of 1 to 8 characters from `*next` onwards;
// false when no subtag follows the "x" or one is malformed.
bool ConsumePrivateUse(const std::vector<std::string_view>& subtags,
                       size_t* next) {
  size_t i = *next + 1;
  if (i == subtags.size()) return false;
  for (; i < subtags.size(); ++i) {
    if (!IsAlphanumeric(subtags[i], 1, 8)) return false;
  }
  *next = i;
  return true;
}

// The deprecated ISO 639 codes that systems still write.
std::string_view ModernLanguage(std::string_view language) {
  if (language == "iw") return "he";
  if (language == "in") return "id";
  if (language == "ji") return "yi";
  return language;
}

}  // namespace

std::optional<LanguageTag> LanguageTag::Parse(std::wstring_view text) {
  if (text.empty() || text.size() > kMaxLength) return std::nullopt;
  const std::optional<std::string> lower = LowerAscii(text);
  if (!lower) return std::nullopt;
  const std::optional<std::vector<std::string_view>> split = Split(*lower);
  if (!split) return std::nullopt;
  const std::vector<std::string_view>& subtags = *split;

  std::string_view language;
  std::vector<std::string_view> extended_languages;
  std::string script;
  std::string region;
  size_t i = 0;
  if (subtags[0] != "x") {
    language = subtags[i];
    if (!IsAlpha(language, 2, 8)) return std::nullopt;
    ++i;
    if (language.size() <= 3) {
      while (i < subtags.size() && extended_languages.size() < 3 &&
             IsAlpha(subtags[i], 3, 3)) {
        extended_languages.push_back(subtags[i++]);
      }
    }
    if (i < subtags.size() && IsAlpha(subtags[i], 4, 4)) {
      script = subtags[i++];
      script[0] = static_cast<char>(script[0] - 'a' + 'A');
    }
    if (i < subtags.size() && IsRegion(subtags[i])) {
      region = subtags[i++];
      for (char& c : region) {
        if (IsAsciiAlpha(c)) c = static_cast<char>(c - 'a' + 'A');
      }
    }
  }
  const size_t tail_start = i;
  if (!language.empty()) {
    while (i < subtags.size() && IsVariant(subtags[i])) ++i;
    while (i < subtags.size() && IsSingleton(subtags[i])) {
      const size_t first = ++i;
      while (i < subtags.size() && IsAlphanumeric(subtags[i], 2, 8)) ++i;
      if (i == first) return std::nullopt;
    }
  }
  if (i < subtags.size() && subtags[i] == "x" &&
      !ConsumePrivateUse(subtags, &i)) {
    return std::nullopt;
  }
  if (i != subtags.size()) return std::nullopt;

  language = ModernLanguage(language);
  if (language == "zh" && extended_languages.size() == 1 && script.empty()) {
    if (extended_languages[0] == "chs") script = "Hans";
    if (extended_languages[0] == "cht") script = "Hant";
    if (!script.empty()) extended_languages.clear();
  }

  std::string canonical(language);
  auto append = [&canonical](std::string_view subtag) {
    if (!canonical.empty()) canonical.push_back('-');
    canonical.append(subtag);
  };
  for (std::string_view extended : extended_languages) append(extended);
  if (!script.empty()) append(script);
  if (!region.empty()) append(region);
  for (size_t tail = tail_start; tail < subtags.size(); ++tail)
    append(subtags[tail]);
  if (canonical.size() > kMaxLength) return std::nullopt;
  return LanguageTag(std::move(canonical), language.size());
}

}  // namespace kit
