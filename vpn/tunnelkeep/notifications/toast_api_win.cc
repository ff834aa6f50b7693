#include "vpn/tunnelkeep/notifications/toast_api_win.h"

#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <memory>
#include <string_view>
#include <utility>

namespace vpn {
namespace {

using Microsoft::WRL::ComPtr;

// The interfaces of Windows.UI.Notifications and Windows.Data.Xml.Dom that
// are used, declared from their documented ids and method order: MinGW-w64
// declares none of them. Methods after the last one called are left out;
// the ones before it hold their slots.
struct IToastNotification : IInspectable {};
struct IXmlDocument : IInspectable {};

struct IToastNotifier : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification* notification) = 0;
  virtual HRESULT STDMETHODCALLTYPE Hide(IToastNotification* notification) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Setting(int* setting) = 0;
};

struct IToastNotificationManagerStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE
  CreateToastNotifier(IToastNotifier** notifier) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  CreateToastNotifierWithId(HSTRING app_id, IToastNotifier** notifier) = 0;
};

struct IXmlDocumentIO : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
};

struct IToastNotificationFactory : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(
      IXmlDocument* content, IToastNotification** notification) = 0;
};

constexpr IID kToastNotificationManagerStaticsIid = {
    0x50AC103F,
    0xD235,
    0x4598,
    {0xBB, 0xEF, 0x98, 0xFE, 0x4D, 0x1A, 0x3A, 0xD4}};
constexpr IID kXmlDocumentIoIid = {
    0x6CD0E74E,
    0xEE65,
    0x4489,
    {0x9E, 0xBF, 0xCA, 0x43, 0xE8, 0x7B, 0xA6, 0x37}};
constexpr IID kXmlDocumentIid = {
    0xF7F3A506,
    0x1E87,
    0x42D6,
    {0xBC, 0xFB, 0xB8, 0xC8, 0x09, 0xFA, 0x54, 0x94}};
constexpr IID kToastNotificationFactoryIid = {
    0x04124B20,
    0x82C6,
    0x4229,
    {0xB1, 0x09, 0xFD, 0x9E, 0xD4, 0x66, 0x2B, 0x53}};

// A Windows Runtime string, deleted with the scope.
class ScopedHString {
 public:
  explicit ScopedHString(std::wstring_view text)
      : result_(::WindowsCreateString(
            text.data(), static_cast<UINT32>(text.size()), &string_)) {}
  ScopedHString(const ScopedHString&) = delete;
  ScopedHString& operator=(const ScopedHString&) = delete;
  ~ScopedHString() {
    if (SUCCEEDED(result_)) ::WindowsDeleteString(string_);
  }

  HRESULT result() const { return result_; }
  HSTRING get() const { return string_; }

 private:
  HSTRING string_ = nullptr;
  const HRESULT result_;
};

HRESULT GetFactory(std::wstring_view class_id, const IID& iid, void** factory) {
  const ScopedHString id(class_id);
  if (FAILED(id.result())) return id.result();
  return ::RoGetActivationFactory(id.get(), iid, factory);
}

class SystemToastNotification : public ToastNotification {
 public:
  explicit SystemToastNotification(ComPtr<IToastNotification> notification)
      : notification_(std::move(notification)) {}

  IToastNotification* get() const { return notification_.Get(); }

 private:
  const ComPtr<IToastNotification> notification_;
};

class SystemToastNotifier : public ToastNotifier {
 public:
  explicit SystemToastNotifier(ComPtr<IToastNotifier> notifier)
      : notifier_(std::move(notifier)) {}

  HRESULT GetSetting(int* setting) override {
    return notifier_->get_Setting(setting);
  }
  HRESULT Show(ToastNotification& notification) override {
    return notifier_->Show(
        static_cast<SystemToastNotification&>(notification).get());
  }

 private:
  const ComPtr<IToastNotifier> notifier_;
};

class SystemToastNotificationManager : public ToastNotificationManager {
 public:
  explicit SystemToastNotificationManager(
      ComPtr<IToastNotificationManagerStatics> statics)
      : statics_(std::move(statics)) {}

  HRESULT CreateToastNotifierWithId(
      std::wstring_view app_id,
      std::unique_ptr<ToastNotifier>* notifier) override {
    const ScopedHString id(app_id);
    if (FAILED(id.result())) return id.result();
    ComPtr<IToastNotifier> created;
    const HRESULT result =
        statics_->CreateToastNotifierWithId(id.get(), &created);
    if (FAILED(result)) return result;
    *notifier = std::make_unique<SystemToastNotifier>(std::move(created));
    return result;
  }

 private:
  const ComPtr<IToastNotificationManagerStatics> statics_;
};

class SystemToastApi : public ToastApi {
 public:
  HRESULT GetToastNotificationManager(
      std::unique_ptr<ToastNotificationManager>* manager) override {
    ComPtr<IToastNotificationManagerStatics> statics;
    const HRESULT result =
        GetFactory(L"Windows.UI.Notifications.ToastNotificationManager",
                   kToastNotificationManagerStaticsIid, &statics);
    if (FAILED(result)) return result;
    *manager =
        std::make_unique<SystemToastNotificationManager>(std::move(statics));
    return result;
  }

  HRESULT CreateToastNotification(
      std::wstring_view xml,
      std::unique_ptr<ToastNotification>* notification) override {
    const ScopedHString class_id(L"Windows.Data.Xml.Dom.XmlDocument");
    if (FAILED(class_id.result())) return class_id.result();
    ComPtr<IInspectable> instance;
    HRESULT result = ::RoActivateInstance(class_id.get(), &instance);
    if (FAILED(result)) return result;
    ComPtr<IXmlDocumentIO> document_io;
    result = instance->QueryInterface(kXmlDocumentIoIid, &document_io);
    if (FAILED(result)) return result;
    const ScopedHString text(xml);
    if (FAILED(text.result())) return text.result();
    result = document_io->LoadXml(text.get());
    if (FAILED(result)) return result;
    ComPtr<IXmlDocument> document;
    result = instance->QueryInterface(kXmlDocumentIid, &document);
    if (FAILED(result)) return result;
    ComPtr<IToastNotificationFactory> factory;
    result = GetFactory(L"Windows.UI.Notifications.ToastNotification",
                        kToastNotificationFactoryIid, &factory);
    if (FAILED(result)) return result;
    ComPtr<IToastNotification> created;
    result = factory->CreateToastNotification(document.Get(), &created);
    if (FAILED(result)) return result;
    *notification =
        std::make_unique<SystemToastNotification>(std::move(created));
    return result;
  }
};

}  // namespace

ToastApi& GetSystemToastApi() {
  static SystemToastApi* api = new SystemToastApi();
  return *api;
}

}  // namespace vpn
