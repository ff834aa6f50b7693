#include "installer/setup/e2e/allowed_differences_win.h"

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/e2e/machine_snapshot_win.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_names.h"
#include "kit/string_conversions.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer::e2e {
namespace {

// The updater's keys live in the 32-bit view; HKCU\Software is one key in
// both views.
std::string UpdaterRoot(const RunFacts& facts) {
  return facts.system_level ? "HKLM32\\" : "HKCU\\";
}

std::string ClientState(const RunFacts& facts) {
  return UpdaterRoot(facts) + kit::WideToUTF8(GetClientStateKeyPath());
}

std::string Target(const RunFacts& facts) {
  return SnapshotNameOf(
      GetDefaultApplicationDirectory(facts.system_level).value());
}

void Add(std::vector<AllowedDifference>* rows, std::string identity,
         std::string reason) {
  rows->push_back({std::move(identity), std::move(reason)});
}

// Setup's log, metrics and crash database are written by every run,
// whatever it did.
void AddLogAndMetrics(const RunFacts& facts,
                      std::vector<AllowedDifference>* rows) {
  const char* crash =
      "setup's crash reporter makes its database under the user data "
      "directory when it starts, before anything is installed";
  for (const char* dir :
       {"dir Profile\\AppData\\Local\\nimbrook",
        "dir Profile\\AppData\\Local\\nimbrook\\Kestrav",
        "dir Profile\\AppData\\Local\\nimbrook\\Kestrav\\User Data",
        "dir Profile\\AppData\\Local\\nimbrook\\Kestrav\\User "
        "Data\\Crashpad"}) {
    Add(rows, dir, crash);
  }
  Add(rows, "dir ProgramFiles\\Crashpad",
      "a machine-wide setup's crash database, in the system's temporary "
      "folder, which is Program Files where Windows has no SystemTemp");
  const std::string log =
      "file " +
      SnapshotNameOf(GetInstallerLogPath(InitialPreferences()).value());
  Add(rows, log, "setup's log grows with every run");
  Add(rows, log + ".tmp",
      "setup cuts an oversized log to its tail through this file, which "
      "stays where Wine loses its delete-on-close mark");
  Add(rows, "dir " + Target(facts) + "\\SetupMetrics",
      "setup keeps its metrics store beside the install");
  Add(rows, "file " + Target(facts) + "\\SetupMetrics\\*",
      "the metrics files setup writes when it ends");
}

}  // namespace

std::vector<AllowedDifference> ResultValueDifferences(const RunFacts& facts) {
  std::vector<AllowedDifference> rows;
  const std::string key = ClientState(facts);
  const char* reason = "the run's result, written for the updater";
  Add(&rows, key, "the updater's ClientState key, created by the result");
  for (const char* value :
       {"InstallerResult", "InstallerError", "InstallerExtraCode1",
        "InstallerResultUIString", "InstallerSuccessLaunchCmdLine"}) {
    Add(&rows, key + " [" + value + "]", reason);
  }
  Add(&rows, key + " [InstallerProgress]",
      "the install's progress, written for the updater at every stage");
  return rows;
}

std::vector<AllowedDifference> RefusedInstallDifferences(
    const RunFacts& facts) {
  std::vector<AllowedDifference> rows = ResultValueDifferences(facts);
  AddLogAndMetrics(facts, &rows);
  return rows;
}

std::vector<AllowedDifference> FailedInstallDifferences(const RunFacts& facts) {
  std::vector<AllowedDifference> rows = ResultValueDifferences(facts);
  AddLogAndMetrics(facts, &rows);
  Add(&rows, ClientState(facts) + " [ap]",
      "a failed install asks the updater for a full payload next time");
  if (!facts.current_version.empty()) {
    Add(&rows,
        "file " + Target(facts) + "\\" + facts.current_version +
            "\\Installer\\tresk.7z",
        "the current version's stored archive is deleted without rollback: "
        "an update never needs it back");
  }
  // Only a system-level list holds the VPN services' items.
  if (facts.system_level) {
    Add(&rows, "HKLM64\\" + kit::WideToUTF8(vpn::GetVpnOneTimeCleanupPath()),
        "the one-time VPN clean-up marker is written while the list is built");
    Add(&rows,
        "HKLM64\\" + kit::WideToUTF8(vpn::GetVpnOneTimeCleanupPath()) +
            " [ran]",
        "the one-time VPN clean-up marker is written while the list is built");
  }
  return rows;
}

std::vector<AllowedDifference> UninstallDifferences(const RunFacts& facts) {
  std::vector<AllowedDifference> rows = ResultValueDifferences(facts);
  AddLogAndMetrics(facts, &rows);
  const std::string client_state = ClientState(facts);
  Add(&rows, client_state + " [*]",
      "the values of the updater's ClientState key are the updater's own");
  Add(&rows, UpdaterRoot(facts) + "Software\\OrvaneSoftware\\Update\\Clients",
      "the updater's own key, left when the product's key under it goes");
  const std::string software =
      facts.system_level ? "HKLM64\\Software" : "HKCU\\Software";
  const char* parent =
      "a parent key the registration made; the removal deletes what it "
      "holds and leaves the key, which every Windows has";
  for (const char* key :
       {"\\Clients\\StartMenuInternet", "\\RegisteredApplications",
        "\\Microsoft\\Windows\\CurrentVersion\\App Paths",
        "\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "\\Microsoft\\Windows\\Windows Error "
        "Reporting\\RuntimeExceptionHelperModules",
        "\\Classes\\CLSID", "\\Classes\\.*\\OpenWithProgids"}) {
    Add(&rows, software + key, parent);
  }
  // The generic file ProgId's entry under ".pdf" is not among what the
  // removal of the registration deletes.
  Add(&rows,
      software + "\\Classes\\.pdf\\OpenWithProgids [" +
          kit::WideToUTF8(GetFileProgIdPrefix()) + "]",
      "the generic file ProgId's entry for PDF documents is not removed with "
      "that ProgId");
  Add(&rows,
      "HKLM64\\Software\\Microsoft\\MediaPlayer\\ShimInclusionList\\"
      "kestrav.exe",
      "the media player's list keeps the browser unless a system-level "
      "uninstall removes everything");
  Add(&rows, "HKCU\\Software\\nimbrook\\Kestrav",
      "the product's per-user key, which keeps the user's settings");
  Add(&rows, "HKCU\\Software\\nimbrook\\Kestrav [InstallerPinned]",
      "whether setup pinned the browser, kept with the user's settings");
  const char* quick_launch =
      "the Quick Launch folder, made for the shortcut there; every Windows "
      "profile has it";
  Add(&rows, "dir Profile\\AppData\\Roaming\\Microsoft\\Internet Explorer",
      quick_launch);
  Add(&rows,
      "dir Profile\\AppData\\Roaming\\Microsoft\\Internet "
      "Explorer\\Quick Launch",
      quick_launch);
  return rows;
}

std::optional<std::vector<AllowedDifference>> AllowedDifferencesNamed(
    const std::string& name) {
  const size_t dash = name.rfind('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::string level = name.substr(dash + 1);
  if (level != "user" && level != "system") return std::nullopt;
  RunFacts facts;
  facts.system_level = level == "system";
  install_modes::test_support::UseInstallDetails(0, L"", facts.system_level);
  const std::string table = name.substr(0, dash);
  if (table == "result-values") return ResultValueDifferences(facts);
  if (table == "refused-install") return RefusedInstallDifferences(facts);
  if (table == "failed-install") return FailedInstallDifferences(facts);
  if (table == "uninstall") return UninstallDifferences(facts);
  return std::nullopt;
}

}  // namespace installer::e2e
