#include "installer/util/updater/additional_parameters.h"

#include <array>

#include "kit/logging.h"

namespace installer {

namespace {

using install_modes::Channel;

constexpr std::wstring_view kFullSuffix = L"-full";
constexpr std::wstring_view kArchMarker = L"-arch_";
constexpr std::wstring_view kWrittenArch = L"-arch_x64";

// Searched in this order; the first that occurs anywhere wins.
constexpr std::array<std::wstring_view, 9> kArchQualifiedNames = {
    L"x64-stable", L"x86-stable", L"arm64-stable", L"x64-beta",  L"x86-beta",
    L"arm64-beta", L"x64-dev",    L"x86-dev",      L"arm64-dev",
};

// The end of a channel part that runs to the first "-" at or after `from`.
size_t EndBeforeDash(std::wstring_view text, size_t from) {
  const size_t dash = text.find(L'-', from);
  return dash == std::wstring_view::npos ? text.size() : dash;
}

// A match from the start of `text` to `end`, grown by a following marker.
ChannelMatch MatchFromStart(std::wstring_view text, std::wstring_view name,
                            size_t end) {
  ChannelMatch match{std::wstring(name), 0, end, false};
  match.has_arch = ExtendMatchToArch(text, match);
  return match;
}

std::wstring NewChannelPart(Channel target, bool is_extended_stable,
                            bool has_arch) {
  std::wstring part;
  switch (target) {
    case Channel::DEV:
      part = L"2.0-dev";
      break;
    case Channel::BETA:
      part = L"1.1-beta";
      break;
    case Channel::STABLE:
      if (!is_extended_stable) return has_arch ? L"x64-stable" : L"";
      part = L"extended";
      break;
    case Channel::UNKNOWN:
    case Channel::CANARY:
      return std::wstring();
  }
  if (has_arch) part += kWrittenArch;
  return part;
}

}  // namespace

bool SetFullSuffix(AdditionalParameters& ap, bool add) {
  if (!ap.text().has_value()) {
    if (!add) return false;
    ap.set_text(std::wstring(kFullSuffix));
    return true;
  }
  const std::wstring& text = *ap.text();
  if (text.ends_with(kFullSuffix) == add) return false;
  if (add) {
    ap.set_text(text + std::wstring(kFullSuffix));
  } else if (text.size() == kFullSuffix.size()) {
    ap.set_text(std::nullopt);
  } else {
    ap.set_text(text.substr(0, text.size() - kFullSuffix.size()));
  }
  return true;
}

bool ExtendMatchToArch(std::wstring_view text, ChannelMatch& match) {
  const size_t end = match.offset + match.length;
  if (end > text.size() || !text.substr(end).starts_with(kArchMarker)) {
    return false;
  }
  match.length = EndBeforeDash(text, end + kArchMarker.size()) - match.offset;
  return true;
}

ChannelMatch ChannelFromApText(const AdditionalParameters& ap) {
  if (!ap.text().has_value()) return ChannelMatch();
  const std::wstring_view text = *ap.text();

  if (text.starts_with(L"extended")) {
    return MatchFromStart(text, L"extended", 8);
  }
  // The second character is deliberately not examined: "1.1-" and "1x1-"
  // both name beta, "2.0-d" and "2x0-d" both dev.
  if (text.size() >= 4 && text[0] == L'1' && text[2] == L'1' &&
      text[3] == L'-') {
    return MatchFromStart(text, L"beta", EndBeforeDash(text, 4));
  }
  if (text.size() >= 5 && text[0] == L'2' && text[2] == L'0' &&
      text[3] == L'-' && text[4] == L'd') {
    return MatchFromStart(text, L"dev", EndBeforeDash(text, 5));
  }
  for (std::wstring_view name : kArchQualifiedNames) {
    const size_t found = text.find(name);
    if (found == std::wstring_view::npos) continue;
    std::wstring_view channel = name.substr(name.find(L'-') + 1);
    if (channel == L"stable") channel = std::wstring_view();
    return ChannelMatch{std::wstring(channel), found, name.size(), true};
  }
  if (text.starts_with(L"stable")) return MatchFromStart(text, L"", 6);
  return MatchFromStart(text, L"", 0);
}

std::wstring ChannelFromAdditionalParameters(const AdditionalParameters& ap) {
  return ChannelFromApText(ap).channel_name;
}

void AdditionalParametersForChannel(AdditionalParameters& ap, Channel target,
                                    bool is_extended_stable) {
  const ChannelMatch match = ChannelFromApText(ap);
  std::wstring rest = ap.value();
  rest.erase(match.offset, match.length);
  // The new part leads, wherever the old one stood: the updater and the next
  // run read a channel from the start of the value, and a part left inside it
  // would read as stable and be rewritten again at every update.
  ap.set_text(NewChannelPart(target, is_extended_stable, match.has_arch) +
              rest);
}

bool SwitchChannelOnIncrementalFailure(ArchiveType archive_type,
                                       int32_t install_status,
                                       AdditionalParameters& ap) {
  if (archive_type == ArchiveType::FULL_ARCHIVE_TYPE || install_status == 0) {
    if (!SetFullSuffix(ap, false)) return false;
    VLOG(1) << "Removed incremental installer failure key; switching to "
               "channel: "
            << ap.value();
    return true;
  }
  if (archive_type != ArchiveType::INCREMENTAL_ARCHIVE_TYPE) return false;
  if (SetFullSuffix(ap, true)) {
    VLOG(1) << "Incremental installer failed; switching to channel: "
            << ap.value();
    return true;
  }
  VLOG(1) << "Incremental installer failure; already on channel: "
          << ap.value();
  return false;
}

}  // namespace installer
