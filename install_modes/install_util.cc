#include "install_modes/install_util.h"

#include "install_modes/channel.h"
#include "install_modes/install_details.h"
#include "kit/logging.h"

namespace install_modes {

namespace {

const InstallDetails& RecordedDetails() {
  const InstallDetails* details = GetInstallDetails();
  CHECK(details) << "install details read before they were set";
  return *details;
}

// The record, which must hold its mode.
const InstallDetails& SetUpDetails() {
  const InstallDetails& details = RecordedDetails();
  CHECK(details.mode()) << "install details hold no install mode";
  return details;
}

const InstallMode& Mode() { return *SetUpDetails().mode(); }

}  // namespace

const wchar_t* GetBaseAppId() { return Mode().base_app_id; }

std::wstring GetBaseAppName() { return Mode().base_app_name; }

std::wstring GetChannelName(bool include_extended) {
  const InstallDetails& details = RecordedDetails();
  if (include_extended && details.is_extended_stable_channel())
    return L"extended";
  return std::wstring(details.channel());
}

Channel GetChannel() {
  return ChannelForChannelText(RecordedDetails().channel());
}

const InstallMode& GetInstallMode() { return Mode(); }

bool IsSystemInstall() { return SetUpDetails().system_level(); }

bool IsExtendedStableChannel() {
  return SetUpDetails().is_extended_stable_channel();
}

const wchar_t* GetAppGuid() { return Mode().app_guid; }

const wchar_t* GetBrowserProgIdPrefix() {
  return Mode().browser_prog_id_prefix;
}

const wchar_t* GetBrowserProgIdDescription() {
  return Mode().browser_prog_id_description;
}

const char* GetDirectLaunchUrlScheme() {
  return Mode().direct_launch_url_scheme;
}

const wchar_t* GetPdfProgIdPrefix() { return Mode().pdf_prog_id_prefix; }

const wchar_t* GetPdfProgIdDescription() {
  return Mode().pdf_prog_id_description;
}

const Guid& GetToastActivatorClsid() { return Mode().toast_activator_clsid; }

const Guid& GetElevatorClsid() { return Mode().elevator_clsid; }

const Guid& GetElevatorIid() { return Mode().elevator_iid; }

const Guid& GetElevatorIid2() { return Mode().elevator_iid_2; }

const Guid& GetTracingServiceClsid() { return Mode().tracing_service_clsid; }

const Guid& GetTracingServiceIid() { return Mode().tracing_service_iid; }

const Guid& GetTracingServiceIid2() { return Mode().tracing_service_iid_2; }

bool SupportsSetAsDefaultBrowser() {
  return Mode().supports_set_as_default_browser;
}

int32_t GetAppIconResourceIndex() { return Mode().app_icon_resource_index; }

int32_t GetHtmlDocIconResourceIndex() {
  return Mode().html_doc_icon_resource_index;
}

int32_t GetPdfDocIconResourceIndex() {
  return Mode().pdf_doc_icon_resource_index;
}

}  // namespace install_modes
