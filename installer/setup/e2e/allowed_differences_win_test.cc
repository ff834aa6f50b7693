#include "installer/setup/e2e/allowed_differences_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "kit/string_conversions.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer::e2e {
namespace {

bool Allows(const std::vector<AllowedDifference>& rows,
            const std::string& identity) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const AllowedDifference& row) {
                       return IdentityMatches(row.identity, identity);
                     });
}

TEST(AllowedDifferencesTest, TablesAreFoundByNameAndLevel) {
  for (const char* name : {"result-values-user", "refused-install-system",
                           "failed-install-user", "uninstall-system"}) {
    EXPECT_TRUE(AllowedDifferencesNamed(name)) << name;
  }
  for (const char* name :
       {"", "uninstall", "uninstall-", "uninstall-both", "everything-user"}) {
    EXPECT_FALSE(AllowedDifferencesNamed(name)) << name;
  }
}

TEST(AllowedDifferencesTest, EveryRowSaysWhy) {
  install_modes::test_support::UseInstallDetails(0, L"", false);
  const RunFacts update{.system_level = false, .current_version = "1.0.0.0"};
  for (const auto& rows :
       {ResultValueDifferences(update), RefusedInstallDifferences(update),
        FailedInstallDifferences(update), UninstallDifferences(update)}) {
    for (const AllowedDifference& row : rows) {
      EXPECT_FALSE(row.identity.empty());
      EXPECT_GT(row.reason.size(), 10u) << row.identity;
    }
  }
}

// Only a system-level list runs the one-time VPN clean-up, whose marker is
// set while the list is built and so survives a failed install.
TEST(AllowedDifferencesTest, TheVpnCleanupMarkerIsExcusedAtSystemLevelOnly) {
  install_modes::test_support::UseInstallDetails(0, L"", false);
  const std::string marker =
      "HKLM64\\" + kit::WideToUTF8(vpn::GetVpnOneTimeCleanupPath());
  for (const bool system_level : {false, true}) {
    const std::vector<AllowedDifference> rows =
        FailedInstallDifferences({.system_level = system_level});
    EXPECT_EQ(Allows(rows, marker), system_level) << system_level;
    EXPECT_EQ(Allows(rows, marker + " [ran]"), system_level) << system_level;
  }
}

// The stored archive of the installed version may go only on an update, and
// a failed install never excuses the install's own files or keys.
TEST(AllowedDifferencesTest, AFailedInstallExcusesOnlyWhatIsNeverRolledBack) {
  install_modes::test_support::UseInstallDetails(0, L"", false);
  const std::vector<AllowedDifference> first = FailedInstallDifferences({});
  const std::vector<AllowedDifference> update =
      FailedInstallDifferences({.current_version = "1.0.0.0"});
  const std::string target =
      "file Profile\\AppData\\Local\\nimbrook\\Kestrav\\Application";
  const std::string archive = target + "\\1.0.0.0\\Installer\\tresk.7z";
  EXPECT_FALSE(Allows(first, archive));
  EXPECT_TRUE(Allows(update, archive));
  for (const auto& rows : {first, update}) {
    EXPECT_FALSE(Allows(rows, target + "\\kestrav.exe"));
    EXPECT_FALSE(Allows(rows, target + "\\2.0.0.0\\Installer\\tresk.7z"));
    EXPECT_FALSE(Allows(rows,
                        "HKCU\\Software\\OrvaneSoftware\\Update\\Clients\\{"
                        "AB3E02AE-6B57-4964-9386-FD93D824BB7A} [pv]"));
    EXPECT_TRUE(
        Allows(rows,
               "HKCU\\Software\\OrvaneSoftware\\Update\\ClientState\\{"
               "AB3E02AE-6B57-4964-9386-FD93D824BB7A} [InstallerError]"));
  }
}

}  // namespace
}  // namespace installer::e2e
