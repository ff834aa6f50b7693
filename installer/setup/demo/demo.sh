#!/usr/bin/env bash
# The demonstration of setup (the run part of `./dev demo`, and a ctest entry): in a prefix of its
# own, setup.exe and "tresk.packed.7z" go into the user's Downloads folder and setup is run there
# with "--verbose-logging", as a user would, then again with "--system-level". For each level it
# shows the exit code, the installer's log, the installed tree with sizes, the registry values and
# shortcuts the install reporter reads back, and how the browser was started; then it runs each
# registered uninstall command exactly as stored and shows what is left; last, a damaged payload
# is refused. Every item shown is also checked; the run ends non-zero naming each one missing.
#   demo.sh <Windows build folder> <wine-prefix.sh> <scratch folder> <tresk.packed.7z> <version>
set -euo pipefail
BUILD=$1 TEMPLATE_SCRIPT=$2 SCRATCH=$3 PAYLOAD=$4 VERSION=$5
source "$(dirname "${BASH_SOURCE[0]}")/wine_setup_lib.sh"
# The payload's tree, when it lies beside the payload as the build makes it.
PAYLOAD_TREE=$(dirname "$PAYLOAD")/Tresk-bin

for file in "$RUNNER" "$REPORTER" "$SETUP_EXE" "$PAYLOAD"; do
  [ -f "$file" ] || { echo "demo: $file is missing (build first)" >&2; exit 1; }
done
rm -rf "$SCRATCH"
start_prefix "$TEMPLATE_SCRIPT"
trap 'stop_prefix; rm -rf "$SCRATCH/prefix"' EXIT

title() { printf '\n=== %s\n' "$*"; }
step() { printf -- '\n--- %s\n' "$*"; }
indent() { sed 's/\r$//; s/^/    /'; }

show_log() {  # <level>: the installer's log of the runs since the last call, kept aside
  step "installer log"
  local log
  report user
  log=$(host_path "$(report_value Install 'installer log')")
  if [ -s "$log" ]; then
    indent <"$log"
    mv "$log" "$SCRATCH/installer-$1.log"
  else
    echo "    (none)"; missing "$1: the installer log $log"
  fi
}

cp "$SETUP_EXE" "$PAYLOAD" "$DOWNLOADS/"
title "setup.exe and tresk.packed.7z in $DOWNLOADS_WIN"
(cd "$DOWNLOADS" && ls -l setup.exe tresk.packed.7z | indent)

declare -A APP_DIRS UNINSTALL_COMMANDS
for level in user system; do
  switches=--verbose-logging
  [ $level = system ] && switches+=" --system-level"
  CONTEXT="$level level"
  title "$level level: $DOWNLOADS_WIN\\setup.exe $switches"
  run_windows "$DOWNLOADS_WIN\\setup.exe $switches"
  expect_exit 0 "$level-level first install"
  show_log $level

  report $level
  app=$(app_dir)
  APP_DIRS[$level]=$app
  step "installed tree: $(report_value Install 'application directory')"
  print_tree "$app" | indent
  [ -f "$app/kestrav.exe" ] || missing "$level level: kestrav.exe in $app"
  [ -d "$app/$VERSION" ] || missing "$level level: the version directory $VERSION in $app"
  [ ! -d "$PAYLOAD_TREE" ] || need_installed_tree "$level level" "$app" "$PAYLOAD_TREE" "$VERSION"

  step "registry and shortcuts, read back by install_report.exe"
  indent <<<"$REPORT"
  need_value Clients pv "$VERSION"
  need_value Clients name
  need_value ClientState InstallerResult
  need_value ClientState InstallerError 0
  need_value ClientState UninstallString setup.exe
  need_value ClientState UninstallArguments --uninstall
  need_value Uninstall DisplayName
  need_value Uninstall UninstallString --uninstall
  need_value Uninstall DisplayVersion "$VERSION"
  report_has_key StartMenuInternet || missing "$level level: the StartMenuInternet registration"
  need_program_of "$level level: the uninstall command" "$(report_value Uninstall UninstallString || true)"
  if [ $level = system ]; then
    need_value "Active Setup" StubPath --configure-user-settings
    need_program_of "system level: Active Setup" "$(report_value "Active Setup" StubPath || true)"
    need_value "Elevation service" "binary path" elevation_service.exe
    need_program_of "system level: the elevation service" "$(report_value "Elevation service" "binary path" || true)"
    need_value ClientState InstallerSuccessLaunchCmdLine --from-installer
  fi
  need_value Shortcuts "Desktop target" kestrav.exe
  need_value Shortcuts "Start menu target" kestrav.exe
  need_value Shortcuts "Start menu arguments" --source-shortcut-location=start-menu
  need_file "$level level: the Start menu shortcut's target" "$(report_value Shortcuts "Start menu target" || true)"
  UNINSTALL_COMMANDS[$level]=$(report_value Uninstall UninstallString || true)

  step "how the browser was started (the stand-in's records)"
  if [ $level = user ]; then
    wait_for_start "$app" --from-installer || missing "user level: the browser started with --from-installer"
  else
    # A system-level install leaves the start to the updater, through the recorded command.
    sleep 2
    [ ! -s "$app/stand_in_runs.txt" ] || missing "system level: no browser started by setup"
  fi
  stand_in_runs "$app" | indent
  [ -s "$app/stand_in_runs.txt" ] || echo "    (not started)"
done

for level in system user; do
  command=${UNINSTALL_COMMANDS[$level]}
  CONTEXT="$level-level uninstall"
  title "$level level: the registered uninstall command, exactly as stored: $command"
  [ -n "$command" ] || { missing "$level level: an uninstall command to run"; continue; }
  run_windows "$command"
  # 19: the uninstall completed.
  expect_exit 19 "$level-level uninstall"
  show_log "$level-uninstall"
  step "what is left"
  print_tree "${APP_DIRS[$level]}" | indent
  [ ! -e "${APP_DIRS[$level]}/kestrav.exe" ] || missing "$level level: kestrav.exe removed"
  report $level
  indent <<<"$REPORT"
  need_no_value Clients pv
done

title "a damaged tresk.packed.7z: user level, $DOWNLOADS_WIN\\setup.exe --verbose-logging"
size=$(stat -c %s "$DOWNLOADS/tresk.packed.7z")
# The archive's data is overwritten from a third of the way in: its headers still read, its
# contents no longer unpack.
head -c $((size / 3)) /dev/zero | dd of="$DOWNLOADS/tresk.packed.7z" bs=1 seek=$((size / 3)) conv=notrunc status=none
CONTEXT="damaged payload"
run_windows "$DOWNLOADS_WIN\\setup.exe --verbose-logging"
expect_exit 12 "the damaged payload"
show_log damaged
report user --message=3486
step "what the updater is told, and what is installed"
indent <<<"$REPORT"
need_value ClientState InstallerError 12
expected_text=$(report_value "Message 3486" text || true)
[ -n "$expected_text" ] || missing "the text of message 3486"
need_value ClientState InstallerResultUIString "$expected_text"
need_no_value Clients pv
app=$(app_dir)
if [ -d "$app" ] && [ -n "$(find "$app" -type f -print -quit)" ]; then
  missing "nothing installed after the damaged payload (found $(find "$app" -type f | head -3))"
fi
print_tree "$app" | indent

title "result"
finish_checks
