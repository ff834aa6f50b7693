#ifndef KIT_TESTING_RECORDING_SERVICE_CONTROL_MANAGER_WIN_H_
#define KIT_TESTING_RECORDING_SERVICE_CONTROL_MANAGER_WIN_H_

// Test support: the system's Service Control Manager with the three settings
// Wine cannot take (the service SID type fails with ERROR_CALL_NOT_IMPLEMENTED,
// start triggers with RPC_S_CANNOT_SUPPORT, failure actions are a stub)
// recorded instead of made, so that tests and test compositions run real
// services and still see those settings.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/testing/forwarding_service_control_manager_win.h"
#include "kit/win/service_control_manager.h"

namespace kit::test_support {

// Every call but SetServiceSidType, SetFailureActions and SetTriggerInfo goes
// to `target` (the system's unless given). Those three succeed for a service
// handle it gave out and record one line each, naming the service as it was
// opened or created:
//   "SetServiceSidType <name> <type>"
//   "SetTriggerInfo <name> <TriggerInfoText>"
//   "SetFailureActions <name> reset=<s> reboot=<text> command=<text>
//    actions=<type>/<delay ms>,..."
// (one line; types are SC_ACTION_* numbers). A handle it did not give out
// fails with ERROR_INVALID_HANDLE. Safe to call from several threads.
class RecordingServiceControlManager : public ForwardingServiceControlManager {
 public:
  // `on_line`, when given, also receives each line as it is recorded (a
  // composition's journal).
  explicit RecordingServiceControlManager(
      std::unique_ptr<ServiceControlManager> target =
          CreateSystemServiceControlManager(),
      std::function<void(const std::wstring&)> on_line = nullptr);
  ~RecordingServiceControlManager() override;

  std::vector<std::wstring> lines() const;

  // ServiceControlManager:
  SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                         DWORD access) override;
  SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                   const wchar_t* display_name, DWORD access,
                   DWORD service_type, DWORD start_type, DWORD error_control,
                   const wchar_t* binary_path,
                   const wchar_t* dependencies) override;
  BOOL Close(SC_HANDLE handle) override;
  BOOL SetFailureActions(SC_HANDLE service,
                         const SERVICE_FAILURE_ACTIONSW& actions) override;
  BOOL SetServiceSidType(SC_HANDLE service, DWORD sid_type) override;
  BOOL SetTriggerInfo(SC_HANDLE service,
                      const ServiceTriggerInfo& info) override;

 private:
  SC_HANDLE Remember(SC_HANDLE service, const wchar_t* name);
  // Records `line` about the service `service` stands for; false (with
  // ERROR_INVALID_HANDLE) when it stands for none.
  bool Record(SC_HANDLE service, const std::wstring& what,
              const std::wstring& details);

  std::unique_ptr<ServiceControlManager> target_;
  std::function<void(const std::wstring&)> on_line_;
  mutable std::mutex mutex_;
  std::map<SC_HANDLE, std::wstring> names_;
  std::vector<std::wstring> lines_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_RECORDING_SERVICE_CONTROL_MANAGER_WIN_H_
