#include "installer/setup/entry/eula_switch_win.h"

#include <memory>
#include <string>

#include "installer/util/operations/installer_result_win.h"
#include "installer/util/operations/sentinels_win.h"
#include "installer/util/strings/html_dialog_win.h"
#include "installer/util/strings/oem_page_url_win.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

// ShowModalHtmlDialog's answers.
constexpr int kDialogRejected = 0;
constexpr int kDialogAcceptedOptIn = 2;

// The browser reads the consent from this file on its first run; without a
// user-data directory there is nowhere to put it.
void WriteEulaSentinel() {
  kit::PathName sentinel;
  if (!GetEulaSentinelPath(&sentinel)) return;
  if (!kit::CreateDirectoryAndGetError(sentinel.DirName(), nullptr)) {
    PLOG(ERROR) << "Failed to create " << sentinel.DirName().value();
    return;
  }
  kit::OpenedFile file(sentinel, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                     kit::OpenedFile::FLAG_WRITE);
  if (!file.IsValid()) PLOG(ERROR) << "Failed to write " << sentinel.value();
}

}  // namespace

InstallStatus ShowEulaDialog(std::wstring_view dialog_argument) {
  VLOG(1) << "About to show EULA";
  const std::wstring url = GetLocalizedOemPageUrl();
  if (url.empty()) {
    LOG(ERROR) << "No EULA path available";
    return kEulaRejected;
  }
  std::unique_ptr<HtmlDialog> dialog = CreateHtmlDialog(url, dialog_argument);
  const int answer = ShowModalHtmlDialog(dialog.get());
  DestroyHtmlDialog(std::move(dialog));
  if (answer == kDialogRejected) {
    LOG(ERROR) << "EULA rejected or EULA failure";
    return kEulaRejected;
  }
  InstallStatus status = kEulaAcceptedNoOptIn;
  if (answer == kDialogAcceptedOptIn) {
    VLOG(1) << "EULA accepted (opt-in)";
    status = kEulaAcceptedOptIn;
  } else {
    VLOG(1) << "EULA accepted (no opt-in)";
  }
  if (SetEulaAcceptedValue(true)) WriteEulaSentinel();
  return status;
}

}  // namespace installer
