#ifndef INSTALLER_UTIL_SHELL_TESTING_FAKE_SETTINGS_OPENER_H_
#define INSTALLER_UTIL_SHELL_TESTING_FAKE_SETTINGS_OPENER_H_

// Test support: records what would have opened the default-apps settings,
// which Wine has neither as a URI nor as an app.

#include <string>
#include <vector>

#include "installer/util/shell/settings_opener.h"

namespace installer::test_support {

// Put in place with ScopedSettingsOpenerOverride. Every call succeeds unless
// told otherwise.
class FakeSettingsOpener : public SettingsOpener {
 public:
  void set_open_uri_succeeds(bool succeeds) { open_uri_succeeds_ = succeeds; }
  void set_activation_succeeds(bool succeeds) {
    activation_succeeds_ = succeeds;
  }

  // One line per call, in order: "open <uri>" or "activate <app id> <args>".
  const std::vector<std::wstring>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  bool OpenUri(const std::wstring& uri) override;
  bool ActivateApplication(const std::wstring& app_user_model_id,
                           const std::wstring& arguments) override;

 private:
  bool open_uri_succeeds_ = true;
  bool activation_succeeds_ = true;
  std::vector<std::wstring> calls_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHELL_TESTING_FAKE_SETTINGS_OPENER_H_
