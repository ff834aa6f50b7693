#ifndef INSTALLER_SETUP_WORK_LIST_UNINSTALL_ENTRY_WIN_H_
#define INSTALLER_SETUP_WORK_LIST_UNINSTALL_ENTRY_WIN_H_

// How the installed product is uninstalled: the command the outside updater
// reads under ClientState and the product's entry in the Windows list of
// installed programs.

namespace kit {
class CommandLineArgs;
}

namespace installer {

class InstallerState;
class WorkItemList;
struct InstallParams;

// Appends "uninstall", the mode switches, "msi" for an MSI install,
// "system-level" at system level and "verbose-logging" when the run logs
// verbosely, in that order.
void AppendUninstallCommandLineFlags(const InstallerState& installer_state,
                                     kit::CommandLineArgs* command_line);

// Writes ClientState "UninstallString" and "UninstallArguments" for the new
// version's setup copy, and, unless the install is an MSI one, the product's
// uninstall key with its display name, command, location, size, icon,
// publisher, version and date (32-bit view, every value overwritten).
void AddUninstallEntryWorkItems(const InstallParams& params,
                                WorkItemList* list);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_UNINSTALL_ENTRY_WIN_H_
