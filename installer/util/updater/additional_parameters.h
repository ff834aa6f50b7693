#ifndef INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_H_
#define INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_H_

// The updater's "ap" text, which the updater and setup share to agree on the
// release channel and on asking for a full installer: recognising the channel
// in it, rewriting it for another channel, and the "-full" marker.
// Platform-free: the text comes from the registry, written by other programs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "install_modes/install_modes.h"

namespace installer {

// The payload form of the install attempt.
enum class ArchiveType : int32_t {
  UNKNOWN_ARCHIVE_TYPE = 0,
  FULL_ARCHIVE_TYPE = 1,
  INCREMENTAL_ARCHIVE_TYPE = 2,
};

// The "ap" value, which may be absent: absent (no value, or one that cannot
// be read) and present-but-empty differ, and writing an absent value deletes
// it.
class AdditionalParameters {
 public:
  AdditionalParameters() = default;
  explicit AdditionalParameters(std::optional<std::wstring> text)
      : text_(std::move(text)) {}

  // The text, or an empty text when absent.
  std::wstring value() const { return text_.value_or(std::wstring()); }
  const std::optional<std::wstring>& text() const { return text_; }
  void set_text(std::optional<std::wstring> text) { text_ = std::move(text); }

  bool operator==(const AdditionalParameters& other) const = default;

 private:
  std::optional<std::wstring> text_;
};

// The channel part recognised in an "ap" text.
struct ChannelMatch {
  // "extended", "beta", "dev", or empty for stable.
  std::wstring channel_name;
  // The characters of the channel part (with an architecture marker that
  // follows it); `length` 0 when nothing matched.
  size_t offset = 0;
  size_t length = 0;
  // An "-arch_" marker followed, or an architecture-qualified name matched.
  bool has_arch = false;
};

// Adds or removes the trailing "-full" (exact, case-sensitive). Removing it
// from exactly "-full" makes the value absent. Returns whether the text
// changed.
bool SetFullSuffix(AdditionalParameters& ap, bool add);

// When the characters after the match (which starts at offset 0) begin with
// "-arch_", grows it to end before the first "-" at or after six characters
// past its old end (or at the end of `text`) and returns true; otherwise
// leaves it alone and returns false.
bool ExtendMatchToArch(std::wstring_view text, ChannelMatch& match);

ChannelMatch ChannelFromApText(const AdditionalParameters& ap);

// ChannelFromApText(ap).channel_name.
std::wstring ChannelFromAdditionalParameters(const AdditionalParameters& ap);

// Cuts the channel part out and puts the one of `target` (UNKNOWN and CANARY
// write none) at the start, before the rest, keeping the architecture the old
// part carried. The value is present afterwards, even when empty.
void AdditionalParametersForChannel(AdditionalParameters& ap,
                                    install_modes::Channel target,
                                    bool is_extended_stable);

// After an install attempt: a failed incremental install asks for a full
// installer next time ("-full" added); a full archive or a success takes the
// request back. Returns whether the text changed.
bool SwitchChannelOnIncrementalFailure(ArchiveType archive_type,
                                       int32_t install_status,
                                       AdditionalParameters& ap);

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_ADDITIONAL_PARAMETERS_H_
