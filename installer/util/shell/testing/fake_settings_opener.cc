#include "installer/util/shell/testing/fake_settings_opener.h"

namespace installer::test_support {

bool FakeSettingsOpener::OpenUri(const std::wstring& uri) {
  calls_.push_back(L"open " + uri);
  return open_uri_succeeds_;
}

bool FakeSettingsOpener::ActivateApplication(
    const std::wstring& app_user_model_id, const std::wstring& arguments) {
  calls_.push_back(L"activate " + app_user_model_id + L" " + arguments);
  return activation_succeeds_;
}

}  // namespace installer::test_support
