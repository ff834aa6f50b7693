#include "vpn/netwarden/vpn_dns_handler_win.h"

#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/netwarden/dns_filters_win.h"

namespace vpn {
namespace {

constexpr wchar_t kFiltersValue[] = L"filters";

// The flag's key, made when missing; logs when it cannot be opened.
kit::RegistryKey OpenStorageKey() {
  kit::RegistryKey key;
  if (key.Create(HKEY_LOCAL_MACHINE, GetVpnHelperServiceStoragePath(),
                 KEY_ALL_ACCESS | KEY_WOW64_64KEY) != ERROR_SUCCESS) {
    VLOG(1) << "Failed to open vpn service storage";
  }
  return key;
}

}  // namespace

VpnDnsHandler::VpnDnsHandler(ExitSignal& owner, FilteringPlatform& platform,
                             IpHelper& ip_helper, VpnDnsHandlerPeriods periods)
    : owner_(owner),
      platform_(platform),
      ip_helper_(ip_helper),
      periods_(periods) {}

// The session, if still open, goes with the process; the observer's
// destructor stops the watch before it closes the event.
VpnDnsHandler::~VpnDnsHandler() = default;

void VpnDnsHandler::StartVPNConnectionChangeMonitoring() {
  StartRasConnectionChangeMonitoring();
  poll_timer_.Start("StartVPNConnectionChangeMonitoring", periods_.poll,
                    kit::BindWeak(&VpnDnsHandler::UpdateFiltersState,
                                  weak_factory_.GetWeakRef()));
  UpdateFiltersState();
}

bool VpnDnsHandler::SubscribeForRasNotifications(HANDLE event) {
  VLOG(1) << "SubscribeForRasNotifications";
  if (SubscribeRasNotification(event)) return true;
  VLOG(1) << "Failed to subscripbe for vpn notifications";
  return false;
}

void VpnDnsHandler::OnObjectSignaled(HANDLE object) {
  VLOG(1) << "OnObjectSignaled";
  RasConnectionObserver::OnObjectSignaled(object);
}

void VpnDnsHandler::OnRasConnectionStateChanged() {
  exit_timer_.Stop();
  UpdateFiltersState();
}

void VpnDnsHandler::UpdateFiltersState() {
  VLOG(1) << "UpdateFiltersState";
  const std::wstring entry_name = GetVpnEntryNameWide();
  switch (GetVpnEntryStatus()) {
    case CheckConnectionResult::DISCONNECTED:
      VLOG(1) << "OrvaneVPN Disconnected, remove filters";
      if (RemoveFilters(entry_name)) {
        ClearFiltersInstalledFlag();
        ScheduleExit();
      } else {
        VLOG(1) << "Failed to remove DNS filters";
        Exit();
      }
      return;
    case CheckConnectionResult::CONNECTED:
      VLOG(1) << "OrvaneVPN connected, set filters";
      if (filters_active()) {
        VLOG(1) << "Filters are already installed";
        return;
      }
      if (SetFilters(entry_name)) {
        SetFiltersInstalledFlag();
      } else {
        VLOG(1) << "Failed to set DNS filters";
        DisconnectVpnEntry();
        ScheduleExit();
      }
      return;
    case CheckConnectionResult::CONNECTING:
      VLOG(1) << "OrvaneVPN is connecting, try later after "
              << std::chrono::duration_cast<std::chrono::seconds>(periods_.poll)
                     .count()
              << " seconds.";
      return;
  }
}

CheckConnectionResult VpnDnsHandler::GetVpnEntryStatus() {
  VLOG(1) << "GetVpnEntryStatus";
  return CheckConnection(GetVpnEntryNameWide());
}

bool VpnDnsHandler::SetFilters(const std::wstring& entry_name) {
  VLOG(1) << "SetFilters: " << kit::WideToUTF8(entry_name);
  if (filters_active()) {
    VLOG(1) << "Filters activated for: " << kit::WideToUTF8(entry_name);
    return true;
  }
  engine_ = OpenFilterEngine(platform_);
  if (!engine_) {
    VLOG(1) << "Failed to open engine session";
    return false;
  }
  if (AddDnsFilters(platform_, ip_helper_, engine_,
                    kit::WideToUTF8(entry_name))) {
    RunWireGuardCommandForUsers("notify-connected",
                                WireGuardCommandSender::kNetwarden);
    return true;
  }
  // Closing the session drops whatever was added.
  if (!RemoveFilters(entry_name)) VLOG(1) << "Failed to remove DNS filters";
  return false;
}

bool VpnDnsHandler::RemoveFilters(const std::wstring& entry_name) {
  VLOG(1) << "RemoveFilters: " << kit::WideToUTF8(entry_name);
  if (filters_active()) {
    if (!CloseFilterEngine(platform_, engine_)) return false;
    engine_ = nullptr;
  } else {
    VLOG(1) << "No active filters";
  }
  return true;
}

void VpnDnsHandler::DisconnectVpnEntry() {
  const RasOperationResult result = DisconnectEntry(GetVpnEntryNameWide());
  if (!result.success) {
    VLOG(1) << "Failed to disconnect entry: " << result.error_description;
  }
}

void VpnDnsHandler::ScheduleExit() {
  VLOG(1) << "ScheduleExit";
  if (exit_timer_.IsRunning()) return;
  exit_timer_.Start(
      "ScheduleExit", periods_.exit,
      kit::BindWeak(&VpnDnsHandler::Exit, weak_factory_.GetWeakRef()));
}

void VpnDnsHandler::Exit() {
  VLOG(1) << "Exit";
  if (GetVpnEntryStatus() == CheckConnectionResult::CONNECTED) {
    VLOG(1) << "Exit"
            << " vpn is active, do not exit";
    return;
  }
  // The watch ends before the event is closed (see the observer).
  StopRasConnectionChangeMonitoring();
  poll_timer_.Stop();
  owner_.SignalExit();
}

void VpnDnsHandler::SetFiltersInstalledFlag() {
  kit::RegistryKey key = OpenStorageKey();
  if (key.Valid()) key.WriteDwordValue(kFiltersValue, 1);
}

void VpnDnsHandler::ClearFiltersInstalledFlag() {
  kit::RegistryKey key = OpenStorageKey();
  if (key.Valid()) key.DeleteValue(kFiltersValue);
}

}  // namespace vpn
