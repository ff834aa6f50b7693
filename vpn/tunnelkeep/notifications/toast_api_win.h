#ifndef VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_API_WIN_H_
#define VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_API_WIN_H_

// The Windows Runtime's toast notifications as a seam: Wine registers none
// of their classes and MinGW-w64 declares none of their interfaces, so tests
// use a model (vpn/tunnelkeep/testing/fake_toast_api_win.h). Each object holds
// the Windows Runtime reference it stands for and releases it when it goes;
// each call returns the Windows Runtime's HRESULT and leaves its out value
// alone on failure.

#include <windows.h>

#include <memory>
#include <string_view>

namespace vpn {

// An IToastNotification.
class ToastNotification {
 public:
  virtual ~ToastNotification() = default;
};

// An IToastNotifier.
class ToastNotifier {
 public:
  virtual ~ToastNotifier() = default;

  // IToastNotifier::get_Setting: a NotificationSetting, 0 when the app's
  // toasts may show, another value when the user, a policy or the app's
  // manifest turned them off.
  virtual HRESULT GetSetting(int* setting) = 0;
  // IToastNotifier::Show of a notification that the same ToastApi made.
  virtual HRESULT Show(ToastNotification& notification) = 0;
};

// The toast manager's statics (IToastNotificationManagerStatics).
class ToastNotificationManager {
 public:
  virtual ~ToastNotificationManager() = default;

  // IToastNotificationManagerStatics::CreateToastNotifierWithId.
  virtual HRESULT CreateToastNotifierWithId(
      std::wstring_view app_id, std::unique_ptr<ToastNotifier>* notifier) = 0;
};

class ToastApi {
 public:
  virtual ~ToastApi() = default;

  // RoGetActivationFactory of "Windows.UI.Notifications.
  // ToastNotificationManager" for IToastNotificationManagerStatics.
  virtual HRESULT GetToastNotificationManager(
      std::unique_ptr<ToastNotificationManager>* manager) = 0;
  // RoActivateInstance of "Windows.Data.Xml.Dom.XmlDocument", its
  // IXmlDocumentIO::LoadXml of `xml` and its IXmlDocument; then
  // RoGetActivationFactory of "Windows.UI.Notifications.ToastNotification"
  // for IToastNotificationFactory and its CreateToastNotification of the
  // document. The first failure ends it.
  virtual HRESULT CreateToastNotification(
      std::wstring_view xml,
      std::unique_ptr<ToastNotification>* notification) = 0;
};

// The Windows Runtime's own, for the life of the process. Its calls need
// COM initialised on the calling thread.
ToastApi& GetSystemToastApi();

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_NOTIFICATIONS_TOAST_API_WIN_H_
