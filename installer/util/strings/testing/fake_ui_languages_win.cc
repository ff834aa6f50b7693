#include "installer/util/strings/testing/fake_ui_languages_win.h"

namespace installer::test_support {

bool FakeUiLanguages::GetThreadPreferredUILanguages(
    DWORD flags, std::vector<std::wstring>* languages) {
  ++calls_;
  last_flags_ = flags;
  if (error_ != ERROR_SUCCESS) {
    ::SetLastError(error_);
    return false;
  }
  *languages = languages_;
  return true;
}

}  // namespace installer::test_support
