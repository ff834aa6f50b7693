#include "installer/util/strings/language_selection.h"

#include <algorithm>
#include <utility>

#include "installer/util/strings/installer_strings.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

// Tags that name a translation of another name.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"en-au", "en-gb"}, {"en-ca", "en-gb"},   {"en-nz", "en-gb"},
    {"en-za", "en-gb"}, {"es-es", "es"},      {"he", "iw"},
    {"nb", "no"},       {"tl", "fil"},        {"zh-hans", "zh-cn"},
    {"zh-sg", "zh-cn"}, {"zh-hant", "zh-tw"}, {"zh-hk", "zh-tw"},
    {"zh-mo", "zh-tw"},
};

// The translation chosen for a primary language when no tag matched.
constexpr std::pair<std::string_view, std::string_view> kLanguageDefaults[] = {
    {"en", "en-us"},
    {"es", "es-419"},
    {"pt", "pt-br"},
    {"zh", "zh-cn"},
};

constexpr std::string_view kFallbackTranslation = "en-us";
constexpr wchar_t kFallbackCandidate[] = L"en-US";

std::optional<std::string_view> Lookup(
    std::span<const std::pair<std::string_view, std::string_view>> table,
    std::string_view key) {
  for (const auto& [from, to] : table) {
    if (from == key) return to;
  }
  return std::nullopt;
}

LanguageSelection Select(std::wstring matched_candidate,
                         std::string_view translation, int32_t offset) {
  return LanguageSelection{std::move(matched_candidate),
                           kit::ASCIIToWide(translation), offset};
}

}  // namespace

std::vector<kit::LanguageTag> LanguageCandidates(
    std::wstring_view install_language,
    std::span<const std::wstring> system_languages) {
  std::vector<kit::LanguageTag> candidates;
  if (!install_language.empty()) {
    std::wstring hyphenated(install_language);
    std::replace(hyphenated.begin(), hyphenated.end(), L'_', L'-');
    if (std::optional<kit::LanguageTag> tag =
            kit::LanguageTag::Parse(hyphenated)) {
      candidates.push_back(std::move(*tag));
    }
  }
  for (const std::wstring& language : system_languages) {
    if (std::optional<kit::LanguageTag> tag = kit::LanguageTag::Parse(language))
      candidates.push_back(std::move(*tag));
  }
  return candidates;
}

LanguageSelection SelectLanguage(std::span<const kit::LanguageTag> candidates) {
  for (const kit::LanguageTag& candidate : candidates) {
    const std::string lower = kit::ToLowerASCII(candidate.text());
    std::optional<int32_t> offset = LanguageOffset(lower);
    if (offset)
      return Select(kit::ASCIIToWide(candidate.text()), lower, *offset);
    const std::optional<std::string_view> alias = Lookup(kAliases, lower);
    if (alias && (offset = LanguageOffset(*alias)))
      return Select(kit::ASCIIToWide(candidate.text()), *alias, *offset);
  }
  for (const kit::LanguageTag& candidate : candidates) {
    const std::optional<std::string_view> translation =
        Lookup(kLanguageDefaults, candidate.language());
    std::optional<int32_t> offset;
    if (translation && (offset = LanguageOffset(*translation)))
      return Select(kit::ASCIIToWide(candidate.text()), *translation, *offset);
  }
  return Select(kFallbackCandidate, kFallbackTranslation,
                *LanguageOffset(kFallbackTranslation));
}

std::optional<int32_t> LanguageOffset(std::string_view translation) {
  const auto found = std::find(kInstallerLanguages.begin(),
                               kInstallerLanguages.end(), translation);
  if (found == kInstallerLanguages.end()) return std::nullopt;
  return static_cast<int32_t>(found - kInstallerLanguages.begin());
}

}  // namespace installer
