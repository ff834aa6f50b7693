#ifndef INSTALL_MODES_INSTALL_MODES_H_
#define INSTALL_MODES_INSTALL_MODES_H_

// The product's identity per install mode: one constant row per mode that can
// be installed side by side. Every value is identity toward Windows, the
// updater and installed copies.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include <guiddef.h>
#endif

namespace install_modes {

#if defined(_WIN32)
using Guid = ::GUID;
#else
// The layout of the 16-byte Windows GUID, so that the table also builds off
// Windows.
struct Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
#endif

// The release channel of the running program.
enum class Channel : int32_t {
  UNKNOWN = 0,
  CANARY = 1,
  DEV = 2,
  BETA = 3,
  STABLE = 4,
};

// How a mode gets its channel.
enum class ChannelStrategy : int32_t {
  // From the updater's "channel" value when it names a known channel.
  FROM_UPDATER = 0,
  // Always the mode's default channel.
  FIXED = 1,
};

// Where the channel in force came from.
enum class ChannelOrigin : int32_t {
  INSTALL_MODE = 0,
  UPDATER = 1,
};

// One row of product identity. Wide texts are UTF-16 on Windows, narrow ones
// ASCII; all of them live as long as the program.
struct InstallMode {
  uint64_t size;
  uint64_t index;
  const char* install_switch;
  const wchar_t* install_suffix;
  const wchar_t* logo_suffix;
  const wchar_t* app_guid;
  const wchar_t* base_app_name;
  const wchar_t* base_app_id;
  const wchar_t* browser_prog_id_prefix;
  const wchar_t* browser_prog_id_description;
  const char* direct_launch_url_scheme;
  const wchar_t* pdf_prog_id_prefix;
  const wchar_t* pdf_prog_id_description;
  const wchar_t* active_setup_guid;
  Guid toast_activator_clsid;
  Guid elevator_clsid;
  Guid elevator_iid;
  Guid elevator_iid_2;
  Guid tracing_service_clsid;
  Guid tracing_service_iid;
  Guid tracing_service_iid_2;
  const wchar_t* default_channel_name;
  ChannelStrategy channel_strategy;
  bool supports_system_level;
  bool supports_set_as_default_browser;
  int32_t app_icon_resource_index;
  int32_t app_icon_resource_id;
  int32_t html_doc_icon_resource_index;
  int32_t pdf_doc_icon_resource_index;
  const wchar_t* sandbox_sid_prefix;
};

inline constexpr size_t kStableIndex = 0;
inline constexpr size_t kBetaIndex = 1;
inline constexpr size_t kDevIndex = 2;
inline constexpr size_t kNightlyIndex = 3;
inline constexpr size_t kNumInstallModes = 4;

// The four rows in the order stable, beta, dev, nightly; row i has index i.
extern const InstallMode kInstallModes[kNumInstallModes];

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_MODES_H_
