// Test helper for the Wine test of the uninstall's work on disk. Run as
// "<local>\Nimbrook\Kestrav\Application\1.0.0.0\Installer\setup.exe", it is
// the running setup of a user-level install whose local application data is
// <local>:
//   uninstall <moved dir> [fail-reboot]
// starts stand-in browsers from the target, from a sibling whose name begins
// with the target's and from elsewhere; deletes the product's files (the one
// in the target must be ended with exit code 2, the others must survive);
// ends the others and removes their folders; then removes the installer's
// own files, the running program moving into <moved dir>. With
// "fail-reboot", deletion at reboot cannot be scheduled (through the
// file-system seam), so the helper process deletes the moved program.
// Prints what it found; exits 0 when everything went as it should.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/file_removal/installer_files_win.h"
#include "installer/setup/file_removal/product_files_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/win/file_name_compare.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/windows_paths.h"

namespace {

using kit::PathName;

PathName OwnPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return PathName(std::wstring(path, length));
}

kit::OwnedHandle StartBrowserIn(const PathName& directory) {
  installer::test_support::StandInSettings settings;
  settings.stop_event = L"file removal: never signalled";
  if (!kit::CreateDirectoryAndGetError(directory, nullptr) ||
      !installer::test_support::InstallStandInBrowser(directory, settings)) {
    return kit::OwnedHandle();
  }
  kit::OwnedHandle process = kit::LaunchProcess(
      kit::CommandLineArgs(directory.Append(L"kestrav.exe").value()));
  if (!installer::test_support::WaitForStandInRuns(directory, 1))
    return kit::OwnedHandle();
  return process;
}

DWORD ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  return code;
}

int Uninstall(const PathName& moved_dir, bool fail_reboot) {
  const PathName setup = OwnPath();
  const PathName target = setup.DirName().DirName().DirName();
  const PathName local = target.DirName().DirName().DirName();
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  kit::ScopedPathOverride local_override(kit::GetPathLookup(),
                                         kit::PATH_LOCAL_APP_DATA, local);
  kit::ScopedPathOverride moved_override(kit::GetPathLookup(),
                                         kit::PATH_SYSTEM_TEMP, moved_dir);
  installer::InstallerState state;
  state.Initialize(kit::CommandLineArgs(L"setup.exe --uninstall"),
                   installer::InitialPreferences(),
                   installer::InstallationState());
  std::printf("target: %s\n",
              kit::WideToUTF8(state.target_path().value()).c_str());
  if (!kit::FileNamesEqualIgnoringCase(state.target_path().value(),
                                       target.value())) {
    return 10;
  }

  const PathName sibling(target.value() + L"2");
  const PathName elsewhere = local.Append(L"Other");
  kit::OwnedHandle in_target = StartBrowserIn(target);
  kit::OwnedHandle in_sibling = StartBrowserIn(sibling);
  kit::OwnedHandle in_elsewhere = StartBrowserIn(elsewhere);
  if (!in_target || !in_sibling || !in_elsewhere) return 11;

  if (!installer::DeleteTreskFilesAndFolders(state, setup)) return 12;
  const bool target_ended =
      ::WaitForSingleObject(in_target.get(), 0) == WAIT_OBJECT_0;
  std::printf("browser in the target ended: %d, exit code %lu\n", target_ended,
              target_ended ? ExitCodeOf(in_target.get()) : 0);
  const bool others_run =
      ::WaitForSingleObject(in_sibling.get(), 0) == WAIT_TIMEOUT &&
      ::WaitForSingleObject(in_elsewhere.get(), 0) == WAIT_TIMEOUT;
  std::printf("browsers elsewhere still run: %d\n", others_run);
  if (!target_ended || ExitCodeOf(in_target.get()) != 2 || !others_run)
    return 13;
  for (HANDLE other : {in_sibling.get(), in_elsewhere.get()}) {
    ::TerminateProcess(other, 0);
    ::WaitForSingleObject(other, INFINITE);
  }
  if (!kit::RemoveTree(sibling) || !kit::RemoveTree(elsewhere)) return 14;

  installer::test_support::FaultInjectingFileSystem fs;
  std::unique_ptr<installer::ScopedFileSystemOverride> fs_override;
  if (fail_reboot) {
    // The first move is the program's; the second schedules its deletion.
    installer::test_support::FaultInjectingFileSystem::Fault fault;
    fault.op = installer::test_support::FaultInjectingFileSystem::Op::kMove;
    fault.nth = 2;
    fs.AddFault(fault);
    fs_override = std::make_unique<installer::ScopedFileSystemOverride>(&fs);
  }
  installer::InstallStatus status = installer::kUninstallDone;
  installer::RemoveInstallerFiles(target, setup, &status);
  std::printf("status: %d\n", static_cast<int>(status));
  install_modes::SetInstallDetails(nullptr);
  return status == installer::kUninstallDone ? 0 : 15;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if ((argc == 3 || argc == 4) && std::wstring(argv[1]) == L"uninstall") {
    const bool fail_reboot =
        argc == 4 && std::wstring(argv[3]) == L"fail-reboot";
    return Uninstall(PathName(argv[2]), fail_reboot);
  }
  std::fprintf(stderr,
               "usage: setup.exe uninstall <moved dir> [fail-reboot]\n");
  return 2;
}
