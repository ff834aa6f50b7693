#ifndef VPN_TUNNELKEEP_TESTING_FAKE_TOAST_API_WIN_H_
#define VPN_TUNNELKEEP_TESTING_FAKE_TOAST_API_WIN_H_

// A model of the Windows Runtime's toasts, which Wine lacks: whether their
// classes are registered, the app's notification setting, a failure to
// answer at any call, a document that must be well-formed XML as LoadXml
// demands, and the toasts shown. Each call is also told to an optional
// recorder as one line (the test composition's journal). It counts the
// objects it made that are still alive, so tests see every reference
// released.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vpn/tunnelkeep/notifications/toast_api_win.h"

namespace vpn::test_support {

class FakeToastApi : public ToastApi {
 public:
  enum class Call {
    kGetToastNotificationManager,
    kCreateToastNotifierWithId,
    kGetSetting,
    kCreateToastNotification,
    kShow,
  };

  struct Shown {
    std::wstring app_id;
    std::wstring xml;
  };

  // What LoadXml answers for a document that is not well-formed.
  static constexpr HRESULT kMalformedXml = E_INVALIDARG;

  // Registered, with the app's toasts enabled.
  FakeToastApi();
  FakeToastApi(const FakeToastApi&) = delete;
  FakeToastApi& operator=(const FakeToastApi&) = delete;
  ~FakeToastApi() override;

  // Unregistered, the manager's factory answers REGDB_E_CLASSNOTREG, as
  // under Wine.
  void set_registered(bool registered) { registered_ = registered; }
  // A NotificationSetting; 0 is enabled.
  void set_setting(int setting) { setting_ = setting; }
  // `call` answers `result` from now on.
  void FailCall(Call call, HRESULT result) { failures_[call] = result; }
  // Told one line per call: its name, its text arguments and its result.
  void set_recorder(std::function<void(const std::string& line)> recorder) {
    recorder_ = std::move(recorder);
  }

  const std::vector<Shown>& shown() const { return shown_; }
  // The managers, notifiers and notifications made and not yet destroyed.
  int live_objects() const { return live_objects_; }

  HRESULT GetToastNotificationManager(
      std::unique_ptr<ToastNotificationManager>* manager) override;
  HRESULT CreateToastNotification(
      std::wstring_view xml,
      std::unique_ptr<ToastNotification>* notification) override;

 private:
  class Manager;
  class Notifier;
  class Notification;

  // The answer of `call`, told to the recorder with `arguments`.
  HRESULT Answer(Call call, std::wstring_view arguments, HRESULT result);

  bool registered_ = true;
  int setting_ = 0;
  std::map<Call, HRESULT> failures_;
  std::function<void(const std::string& line)> recorder_;
  std::vector<Shown> shown_;
  int live_objects_ = 0;
};

// Whether `xml` is one well-formed element as far as a toast's document
// goes: balanced and matching tags, quoted attribute values, and "&" only
// in the five named or in numeric character references.
bool IsWellFormedToastXml(std::wstring_view xml);

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_TESTING_FAKE_TOAST_API_WIN_H_
