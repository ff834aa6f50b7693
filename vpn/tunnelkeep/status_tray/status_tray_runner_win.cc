#include "vpn/tunnelkeep/status_tray/status_tray_runner_win.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "kit/com/com_sta_task_runner.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/win/shell_execute.h"
#include "vpn/common/ras_utils_win.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_product_pages.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/windows_service_utils_win.h"
#include "vpn/tunnelkeep/locale_resources_win.h"
#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/tray_state_presentation.h"
#include "vpn/tunnelkeep/status_tray/tray_theme_win.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

// SetThreadDescription exists from Windows 10 on; older systems go unnamed.
void NameCurrentThread(const wchar_t* name) {
  using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (!kernel32) return;
  auto set_description =
      reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void*>(
          ::GetProcAddress(kernel32, "SetThreadDescription")));
  if (set_description) set_description(::GetCurrentThread(), name);
}

}  // namespace

bool IsRasEntryConnected() {
  return CheckConnection(GetVpnEntryNameWide()) ==
         CheckConnectionResult::CONNECTED;
}

bool ConnectRasEntry() { return ConnectEntry(GetVpnEntryNameWide()).success; }

bool DisconnectRasEntry() {
  return DisconnectEntry(GetVpnEntryNameWide()).success;
}

StatusTrayRunner::StatusTrayRunner(Dependencies dependencies)
    : WireguardServiceObserver(dependencies.service_control_manager),
      dependencies_(std::move(dependencies)) {}

StatusTrayRunner::~StatusTrayRunner() = default;

int StatusTrayRunner::RunMessageLoop() {
  if (!IsTrayIconEnabled()) {
    VLOG(1) << "Tray icon was hidden by user.";
    return 0;
  }
  if (FindStatusTrayWindow()) {
    VLOG(1) << "Tray icon is already visible.";
    return 0;
  }
  if (IsWireGuardActive() && !GetLastUsedConfigPath()) {
    VLOG(1) << "Last used config not found.";
    return 0;
  }
  kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
  NameCurrentThread(L"Orvane VPN Wireguard status tray process");
  kit::RunLoop loop;
  Start(loop.QuitClosure());
  loop.Run("Run");
  // The watches live on this thread's executor, which goes with this scope.
  Stop();
  return 0;
}

void StatusTrayRunner::Start(kit::OnceClosure quit) {
  quit_ = std::move(quit);
  SetupStatusIcon();
  SubscribeForStorageUpdates();
  SubscribeForServiceNotifications();
}

void StatusTrayRunner::Stop() {
  weak_factory_.InvalidateWeakRefs();
  storage_watcher_.StopWatching();
  storage_key_.Close();
  Unsubscribe();
  StopRasConnectionChangeMonitoring();
  tray_window_.reset();
  quit_ = nullptr;
}

bool StatusTrayRunner::IsVpnConnected() const {
  if (IsWireGuardActive()) {
    return IsWireguardTunnelServiceRunning(
        *dependencies_.service_control_manager);
  }
  return IsRasEntryConnected();
}

void StatusTrayRunner::SetupStatusIcon() {
  tray_window_ = std::make_unique<StatusTrayWindow>();
  shown_state_ = IsVpnConnected() ? ConnectionState::CONNECTED
                                  : ConnectionState::DISCONNECTED;
  const TrayStatePresentation shown =
      PresentationForState(static_cast<int>(*shown_state_));
  tray_window_->CreateStatusIcon(LoadStateIcon(shown),
                                 GetLocalizedString(shown.tooltip_id));
  if (StatusIcon* icon = tray_window_->status_icon()) {
    icon->SetContextMenu(std::make_unique<TrayMenuModel>(this));
  }
  UpdateConnectionState();
}

void StatusTrayRunner::UpdateConnectionState() {
  bool check_connection = IsVpnConnected();
  ConnectionState state = ConnectionState::DISCONNECTED;
  if (!check_connection) {
    const std::optional<int> stored = ReadConnectionState();
    if (stored && *stored == static_cast<int>(ConnectionState::CONNECTED)) {
      check_connection = true;
    } else if (stored) {
      // Any number may be stored; one outside the states is shown as
      // DISCONNECTED and logged by its number (PresentationForState).
      state = static_cast<ConnectionState>(*stored);
    }
  }
  if (check_connection) {
    // Asked again: the stored CONNECTED may be out of date.
    state = IsVpnConnected() ? ConnectionState::CONNECTED
                             : ConnectionState::DISCONNECTED;
    WriteConnectionState(state);
  }
  if (shown_state_ == state) return;
  if (shown_state_ == ConnectionState::CONNECT_FAILED &&
      (state == ConnectionState::CONNECTING ||
       state == ConnectionState::DISCONNECTING)) {
    // An error stays visible until a definite state replaces it.
    VLOG(1) << "UpdateConnectionState skip state: " << state;
    return;
  }
  VLOG(1) << "UpdateConnectionState:" << state;
  shown_state_ = state;
  SetIconState(state);
}

void StatusTrayRunner::SetIconState(ConnectionState state) {
  StatusIcon* icon = tray_window_ ? tray_window_->status_icon() : nullptr;
  if (!icon) return;
  const TrayStatePresentation shown =
      PresentationForState(static_cast<int>(state));
  icon->SetImageAndTooltip(LoadStateIcon(shown),
                           GetLocalizedString(shown.tooltip_id));
}

OwnedIcon StatusTrayRunner::LoadStateIcon(
    const TrayStatePresentation& shown) const {
  return LoadIconFromResource(UsesDarkTrayIcons(dependencies_.force_dark_mode)
                                  ? shown.dark_icon_group
                                  : shown.light_icon_group);
}

void StatusTrayRunner::OnMenuWillShow(TrayMenuModel* model) {
  model->Clear();
  const bool connected = IsVpnConnected();
  model->AddItem(static_cast<int>(TrayMenuCommand::kStatus),
                 GetLocalizedString(connected ? kTrayMenuStatusConnectedId
                                              : kTrayMenuStatusDisconnectedId));
  model->SetEnabledAt(0, false);
  if (connected) {
    model->AddItem(static_cast<int>(TrayMenuCommand::kDisconnect),
                   GetLocalizedString(kTrayMenuDisconnectId));
  } else {
    model->AddItem(static_cast<int>(TrayMenuCommand::kConnect),
                   GetLocalizedString(kTrayMenuConnectId));
  }
  model->AddSeparator();
  model->AddItem(static_cast<int>(TrayMenuCommand::kManageAccount),
                 GetLocalizedString(kTrayMenuManageAccountId));
  model->AddItem(static_cast<int>(TrayMenuCommand::kAbout),
                 GetLocalizedString(kTrayMenuAboutId));
  model->AddSeparator();
  model->AddItem(static_cast<int>(TrayMenuCommand::kRemoveIcon),
                 GetLocalizedString(kTrayMenuRemoveIconId));
}

void StatusTrayRunner::ExecuteCommand(int command_id, int /*event_flags*/) {
  switch (static_cast<TrayMenuCommand>(command_id)) {
    case TrayMenuCommand::kRemoveIcon:
      SetTrayIconEnabled(false);
      CloseTray();
      return;
    case TrayMenuCommand::kCloseTray:
      CloseTray();
      return;
    case TrayMenuCommand::kConnect:
      ConnectVpn();
      return;
    case TrayMenuCommand::kDisconnect:
      DisconnectVpn();
      return;
    case TrayMenuCommand::kManageAccount:
      OpenUrlInBrowser(kVpnAccountPageUrl);
      return;
    case TrayMenuCommand::kAbout:
      OpenUrlInBrowser(kVpnProductPageUrl);
      return;
    case TrayMenuCommand::kStatus:
      return;
  }
}

void StatusTrayRunner::CloseTray() {
  // The window may be the caller (a command it received): it goes once the
  // command returns to its procedure, which touches nothing of it after.
  tray_window_.reset();
  if (quit_) std::move(quit_).Run();
}

void StatusTrayRunner::OpenUrlInBrowser(const char* url) {
  // The shell's start of a URL wants a single-threaded apartment, and this
  // thread is in the multithreaded one; a worker of its own takes the call.
  const std::string url_text(url);
  kit::CreateComStaTaskRunner()->PostTaskWithReply(
      "OpenUrlInBrowser",
      [url_text] {
        const std::wstring wide_url = kit::UTF8ToWide(url_text);
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof(info);
        // The worker ends with the call: nothing may be left running on it.
        info.fMask = SEE_MASK_NOASYNC;
        info.lpVerb = L"open";
        info.lpFile = wide_url.c_str();
        info.nShow = SW_SHOWNORMAL;
        return kit::GetShellExecute().ShellExecuteEx(&info) != FALSE;
      },
      [url_text](bool opened) {
        if (!opened) VLOG(1) << "Failed to open url in browser:" << url_text;
      });
}

void StatusTrayRunner::ConnectVpn() {
  if (!IsWireGuardActive()) {
    dependencies_.ras_task_runner->PostTaskWithReply(
        "ConnectVpn", &ConnectRasEntry,
        kit::BindWeak(&StatusTrayRunner::OnConnected,
                      weak_factory_.GetWeakRef()));
    return;
  }
  dependencies_.manager_client->EnableOrvaneVpnWireguardService(
      "", "", "", "", IsLanTrafficAllowed(), std::nullopt,
      kit::BindWeak(&StatusTrayRunner::OnConnected,
                    weak_factory_.GetWeakRef()));
}

void StatusTrayRunner::DisconnectVpn() {
  if (!IsWireGuardActive()) {
    dependencies_.ras_task_runner->PostTaskWithReply(
        "DisconnectVpn", &DisconnectRasEntry,
        kit::BindWeak(&StatusTrayRunner::OnDisconnected,
                      weak_factory_.GetWeakRef()));
    return;
  }
  dependencies_.manager_client->DisableOrvaneVpnWireguardService(kit::BindWeak(
      &StatusTrayRunner::OnDisconnected, weak_factory_.GetWeakRef()));
}

void StatusTrayRunner::OnConnected(bool success) {
  VLOG(1) << "OnConnected:" << success;
  UpdateConnectionState();
}

void StatusTrayRunner::OnDisconnected(bool success) {
  VLOG(1) << "OnDisconnected:" << success;
  UpdateConnectionState();
}

void StatusTrayRunner::SubscribeForServiceNotifications() {
  if (!IsWireGuardActive()) {
    if (IsSubscribed()) Unsubscribe();
    if (IsRasConnectionMonitoring()) StopRasConnectionChangeMonitoring();
    StartRasConnectionChangeMonitoring();
    return;
  }
  if (IsSubscribed()) return;
  if (IsRasConnectionMonitoring()) StopRasConnectionChangeMonitoring();
  Subscribe(IsVpnConnected() ? GetWireguardTunnelServiceName()
                             : GetWireguardServiceName());
}

void StatusTrayRunner::OnServiceStopped(DWORD /*notify_mask*/) {
  UpdateConnectionState();
  const std::wstring service = IsVpnConnected()
                                   ? GetWireguardTunnelServiceName()
                                   : GetWireguardServiceName();
  if (IsWindowsServiceRunning(*dependencies_.service_control_manager,
                              service)) {
    Subscribe(service);
  } else {
    Unsubscribe();
  }
}

void StatusTrayRunner::OnRasConnectionStateChanged() {
  UpdateConnectionState();
  SubscribeForServiceNotifications();
}

void StatusTrayRunner::SubscribeForStorageUpdates() {
  // Opened through the storage's own opener, which creates the key when
  // missing, so that the watch has a key to watch.
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_CURRENT_USER, KEY_NOTIFY | KEY_QUERY_VALUE);
  if (!key) return;
  storage_key_ = std::move(*key);
  WatchStorage();
}

void StatusTrayRunner::WatchStorage() {
  storage_watcher_.Watch(storage_key_,
                         kit::BindWeak(&StatusTrayRunner::OnStorageUpdated,
                                       weak_factory_.GetWeakRef()));
}

void StatusTrayRunner::OnStorageUpdated() {
  if (!IsTrayIconEnabled()) {
    CloseTray();
    return;
  }
  SubscribeForServiceNotifications();
  UpdateConnectionState();
  // Armed after this update's own writes, which would otherwise wake the
  // tray again at once.
  WatchStorage();
}

}  // namespace vpn
