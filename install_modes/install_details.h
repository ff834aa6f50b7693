#ifndef INSTALL_MODES_INSTALL_DETAILS_H_
#define INSTALL_MODES_INSTALL_DETAILS_H_

// The process-wide record of the install mode in force, its channel, install
// level and the updater's values, plus the updater key paths derived from a
// mode.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "install_modes/install_modes.h"

namespace install_modes {

// Plain fields of an `InstallDetails`; its text pointers point into the owning
// record's strings, so a payload is only valid as long as its record.
struct InstallDetailsPayload {
  uint64_t size;
  const char* product_version;
  const InstallMode* mode;
  const wchar_t* channel;
  uint64_t channel_length;
  ChannelOrigin channel_origin;
  const wchar_t*
      channel_override;  // Null unless the channel came from the updater.
  const wchar_t* update_ap;
  const wchar_t* update_cohort_name;
  bool system_level;
  bool is_extended_stable_channel;
};

// Which install mode a program belongs to and what the updater said about it.
// Neither copyable nor movable: its payload points into its own strings.
class InstallDetails {
 public:
  // Everything empty, null or false except the payload's size and the build's
  // product version.
  InstallDetails();
  InstallDetails(const InstallDetails&) = delete;
  InstallDetails& operator=(const InstallDetails&) = delete;
  virtual ~InstallDetails();

  const InstallDetailsPayload& payload() const { return *payload_; }

  // Null until set_mode.
  const InstallMode* mode() const { return payload_->mode; }
  std::wstring_view channel() const { return channel_; }
  ChannelOrigin channel_origin() const { return payload_->channel_origin; }
  // The updater's raw "channel" value when it decided the channel; an empty
  // value is present and empty, not absent.
  std::optional<std::wstring_view> channel_override() const;
  std::wstring_view update_ap() const { return update_ap_; }
  std::wstring_view update_cohort_name() const { return update_cohort_name_; }
  bool system_level() const { return payload_->system_level; }
  bool is_extended_stable_channel() const {
    return payload_->is_extended_stable_channel;
  }
  const char* product_version() const { return payload_->product_version; }

  // The updater keys of the record's mode (which must be set).
  std::wstring GetClientStateKeyPath() const;
  std::wstring GetClientStateMediumKeyPath() const;

  void set_mode(const InstallMode* mode) { payload_storage_.mode = mode; }
  void set_channel(std::wstring_view channel);
  void set_channel_origin(ChannelOrigin origin) {
    payload_storage_.channel_origin = origin;
  }
  void set_channel_override(std::wstring_view channel_override);
  void clear_channel_override();
  void set_update_ap(std::wstring_view ap);
  void set_update_cohort_name(std::wstring_view cohort_name);
  void set_system_level(bool system_level) {
    payload_storage_.system_level = system_level;
  }
  void set_is_extended_stable_channel(bool extended) {
    payload_storage_.is_extended_stable_channel = extended;
  }

 private:
  const InstallDetailsPayload* payload_;
  std::wstring channel_;
  std::wstring channel_override_;
  std::wstring update_ap_;
  std::wstring update_cohort_name_;
  InstallDetailsPayload payload_storage_;
};

// The process-wide record, or null before the first SetInstallDetails.
const InstallDetails* GetInstallDetails();

// Makes `details` the process-wide record and destroys the previous one:
// nothing may keep a pointer into a record across a replacement. Set on the
// main thread before other threads run.
void SetInstallDetails(std::unique_ptr<InstallDetails> details);

// Appends "nimbrook\Kestrav" and, when `include_suffix`, the mode's install
// suffix to `path`, which already ends with a backslash (or is empty).
void AppendProductSubdirectory(const InstallMode& mode, bool include_suffix,
                               std::wstring* path);

// The updater's keys for one app GUID, used in the 32-bit registry view.
std::wstring GetClientsKeyPathFor(std::wstring_view app_guid);
std::wstring GetClientStateKeyPathFor(std::wstring_view app_guid);
std::wstring GetClientStateMediumKeyPathFor(std::wstring_view app_guid);

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_DETAILS_H_
