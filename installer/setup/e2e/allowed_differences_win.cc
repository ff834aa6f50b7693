#include "installer/setup/e2e/allowed_differences_win.h"

#include <windows.h>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/e2e/machine_snapshot_win.h"
#include "installer/util/install/install_directories_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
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

std::string TempDirectory() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = ::GetTempPathW(MAX_PATH, buffer);
  if (length == 0 || length >= MAX_PATH) return {};
  // Without its closing backslash.
  return SnapshotNameOf(std::wstring(buffer, length - 1));
}

// Setup's log and metrics are written by every run, whatever it did.
void AddLogAndMetrics(const RunFacts& facts,
                      std::vector<AllowedDifference>* rows) {
  Add(rows, "file " + TempDirectory() + "\\treskon_installer.log",
      "setup's log, in the temporary directory, grows with every run");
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
  Add(&rows, "HKLM64\\" + kit::WideToUTF8(vpn::GetVpnOneTimeCleanupPath()),
      "the one-time VPN clean-up marker is written while the list is built");
  Add(&rows,
      "HKLM64\\" + kit::WideToUTF8(vpn::GetVpnOneTimeCleanupPath()) + " [ran]",
      "the one-time VPN clean-up marker is written while the list is built");
  return rows;
}

std::vector<AllowedDifference> UninstallDifferences(const RunFacts& facts) {
  std::vector<AllowedDifference> rows = ResultValueDifferences(facts);
  AddLogAndMetrics(facts, &rows);
  Add(&rows, ClientState(facts) + " [ap]",
      "the updater's channel marker is the updater's own");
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
  if (table == "failed-install") return FailedInstallDifferences(facts);
  if (table == "uninstall") return UninstallDifferences(facts);
  return std::nullopt;
}

}  // namespace installer::e2e
