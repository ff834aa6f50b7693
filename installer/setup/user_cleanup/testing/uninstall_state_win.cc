#include "installer/setup/user_cleanup/testing/uninstall_state_win.h"

#include <gtest/gtest.h>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/command_line_args.h"

namespace installer::test_support {

void InitializeUninstallState(bool system_level, InstallerState* state) {
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch("uninstall");
  InitialPreferences preferences;
  if (system_level) {
    EXPECT_TRUE(
        preferences.Parse(R"({"distribution": {"system_level": true}})"));
  }
  InstallationState installation_state;
  installation_state.Initialize();
  state->Initialize(command_line, preferences, installation_state);
}

}  // namespace installer::test_support
