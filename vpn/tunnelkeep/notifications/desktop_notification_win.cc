#include "vpn/tunnelkeep/notifications/desktop_notification_win.h"

#include <memory>
#include <string>

#include "install_modes/install_util.h"
#include "kit/logging.h"
#include "vpn/tunnelkeep/notifications/toast_xml.h"

namespace vpn {
namespace {

// The toast itself; the error text of the step that failed, or null once it
// is shown or the user does not want it.
const char* ShowToast(std::wstring_view text, ToastApi& toasts) {
  std::unique_ptr<ToastNotificationManager> manager;
  if (FAILED(toasts.GetToastNotificationManager(&manager)))
    return "Failed to create ToastNotificationManager";
  std::unique_ptr<ToastNotifier> notifier;
  if (FAILED(manager->CreateToastNotifierWithId(install_modes::GetBaseAppId(),
                                                &notifier))) {
    return "Failed to create IToastNotifier";
  }
  int setting = 0;
  if (FAILED(notifier->GetSetting(&setting)) || setting != 0)
    return "Notifications disabled for app";
  std::unique_ptr<ToastNotification> notification;
  if (FAILED(
          toasts.CreateToastNotification(BuildToastXml(text), &notification))) {
    return "Failed to create IToastNotification";
  }
  if (FAILED(notifier->Show(*notification)))
    return "Failed to show IToastNotification";
  return nullptr;
}

}  // namespace

void ShowDesktopNotification(std::wstring_view text, ToastApi& toasts) {
  if (const char* error = ShowToast(text, toasts)) VLOG(1) << error;
}

}  // namespace vpn
