#ifndef INSTALL_MODES_INSTALL_UTIL_H_
#define INSTALL_MODES_INSTALL_UTIL_H_

// Identity, channel and install level of the running program, read from the
// process-wide `InstallDetails` and its mode row on every call. Calling any of
// these before the record (with its mode) is set ends the process.

#include <cstdint>
#include <string>

#include "install_modes/install_modes.h"

namespace install_modes {

// The mode's base app id ("Kestrav", "KestravBeta", ...), owned by the mode
// table.
const wchar_t* GetBaseAppId();

// A copy of the mode's display name ("Kestrav", "Kestrav Beta", ...).
std::wstring GetBaseAppName();

// "extended" when `include_extended` and the install follows the
// extended-stable track; else the channel text ("", "beta", "dev" or
// "nightly").
std::wstring GetChannelName(bool include_extended);

// The channel text as a `Channel`, "nightly" counting as CANARY.
Channel GetChannel();

// The mode row in force, for what is built from several of its fields.
const InstallMode& GetInstallMode();

// The two install-level flags of the record.
bool IsSystemInstall();
bool IsExtendedStableChannel();

// Fields of the mode's row; texts and GUIDs are owned by the mode table.
const wchar_t* GetAppGuid();
const wchar_t* GetBrowserProgIdPrefix();
const wchar_t* GetBrowserProgIdDescription();
const char* GetDirectLaunchUrlScheme();
const wchar_t* GetPdfProgIdPrefix();
const wchar_t* GetPdfProgIdDescription();
const Guid& GetToastActivatorClsid();
const Guid& GetElevatorClsid();
const Guid& GetElevatorIid();
const Guid& GetElevatorIid2();
// The tracing service's identifiers are all zero in every mode; callers use
// the zero GUID as it is.
const Guid& GetTracingServiceClsid();
const Guid& GetTracingServiceIid();
const Guid& GetTracingServiceIid2();
bool SupportsSetAsDefaultBrowser();
int32_t GetAppIconResourceIndex();
int32_t GetHtmlDocIconResourceIndex();
int32_t GetPdfDocIconResourceIndex();

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_UTIL_H_
