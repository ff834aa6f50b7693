// The switch "install-component" through its handler and through the setup
// program itself: a package signed by the test publisher alone never meets
// the production publisher requirement.

#include <gtest/gtest.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/component/install_component_switch_win.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/testing/setup_program_win.h"
#include "installer/util/archive/testing/zip_test_writer.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::CrxTestKey;
using test_support::CrxTestProofSection;

class InstallComponentSwitchTest : public testing::Test {
 protected:
  // A sound package, signed by its own key and by the test publisher.
  kit::PathName TestSignedPackage() {
    test_support::CrxTestPackage package;
    package.proofs = {
        {CrxTestProofSection::kEcdsa, &CrxTestKey::Get("ec_package")},
        {CrxTestProofSection::kEcdsa, &CrxTestKey::Get("ec_test_publisher")}};
    package.archive = test_support::BuildZip(
        {{.name = "manifest.json",
          .data = R"json({"name": "Tresk Platform Runtime (Inner)", )json"
                  R"json("version": "1.0"})json"}});
    const kit::PathName path = scratch_.Append(L"runtime.crx");
    test_support::WriteTestFile(path, test_support::BuildCrxPackage(package));
    return path;
  }

  kit::test_support::ScratchDir scratch_;
  // The staging directory of the handler's run goes to the scratch folder.
  kit::ScopedPathOverride system_temp_{kit::GetPathLookup(),
                                       kit::PATH_SYSTEM_TEMP, scratch_.path()};
  kit::ScopedPathOverride user_temp_{kit::GetPathLookup(), kit::PATH_TEMP_DIR,
                                     scratch_.path()};
};

TEST_F(InstallComponentSwitchTest, TheHandlerRefusesATestSignedPackage) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", false);
  InstallerState state;  // Never reached: the check comes first.
  EXPECT_EQ(InstallComponentSwitchHandler(TestSignedPackage(), state),
            kComponentVerificationFailed);
}

TEST_F(InstallComponentSwitchTest, SetupExitsWith83ForATestSignedPackage) {
  EXPECT_EQ(test_support::RunSetupProgram(
                KESTRAV_SETUP_PROGRAM, L"--install-component=\"" +
                                           TestSignedPackage().value() + L"\""),
            kComponentVerificationFailed);
}

}  // namespace
}  // namespace installer
