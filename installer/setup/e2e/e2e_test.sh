#!/usr/bin/env bash
# The end-to-end suite: the shipped setup driven under Wine through the life of an install, and
# the fault run over its test composition. Each entry runs in a throwaway prefix of its own and
# lays down its starting state with setup itself; exit codes are checked whole, files by their
# bytes, values by their data.
#   e2e_test.sh <configuration> <entry>
# The configuration (written by the build) names the programs, the sample payloads of versions
# V1 < V2 < V3, the template prefix's script and the scratch folder's parent.
set -euo pipefail
CONFIG=$1 ENTRY=$2
# shellcheck source=/dev/null
source "$CONFIG"
SCRATCH=$SCRATCH_ROOT/$ENTRY
GOLDEN_DIR=$(dirname "${BASH_SOURCE[0]}")/golden
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

SETUP_W=$(winpath "$SETUP")
packed() { winpath "$PAYLOADS/$1/tresk.packed.7z"; }
inner() { printf '%s/%s/tresk.7z' "$PAYLOADS" "$1"; }
payload_tree() { printf '%s/%s/Tresk-bin' "$PAYLOADS" "$1"; }

# install <version> <what> [switches]: a full install from the sample payload, exit code 0.
install() {
  local version=$1 what=$2; shift 2
  run_program "$SETUP_W" "--install-archive=$(packed "$version")" --verbose-logging "$@"
  expect_exit 0 "$what"
  # A first install at user level starts the browser; what it writes belongs to the install.
  if [ "$ROOT" = HKCU ] && [ "$(reg_value HKCU "$CLIENT_STATE" InstallerError 32)" = 0 ]; then
    wait_until "the browser was started by the installer" stand_in_started_with --from-installer
  fi
}
expect_result() {  # <InstallerResult> <InstallerError>
  expect_value "$1" "$ROOT" "$CLIENT_STATE" InstallerResult 32
  expect_value "$2" "$ROOT" "$CLIENT_STATE" InstallerError 32
}
expect_message() {  # <text>
  local text
  text=$(reg_value "$ROOT" "$CLIENT_STATE" InstallerResultUIString 32)
  [ "$text" = "$1" ] || fail "InstallerResultUIString is \"$text\", not \"$1\""
}
# The installed version's files are the payload's, file for file; the installer's own files
# are setup and the stored inner archive.
expect_version_installed() {
  local version=$1
  diff -r --exclude=Installer "$(payload_tree "$version")/$version" "$TARGET_HOST/$version" ||
    fail "the version directory $version differs from the payload's"
  same_file "$(payload_tree "$version")/kestrav.exe" "$TARGET_HOST/kestrav.exe" "the browser"
  same_file "$(inner "$version")" "$TARGET_HOST/$version/Installer/tresk.7z" "the stored archive"
  expect_value "$version" "$ROOT" "$CLIENTS" pv 32
}
stand_in_runs() { cat "$TARGET_HOST/stand_in_runs.txt" 2>/dev/null | tr -d '\r' || true; }
stand_in_started_with() { stand_in_runs | grep -q -- "$1"; }
stand_in_runs_more_than() { [ "$(stand_in_runs | grep -c '^command_line=' || true)" -gt "$1" ]; }
old_version_gone() { [ ! -e "$TARGET_HOST/$1" ]; }
# make_patch <varnick|bsdiff> <from> <to> <name>: packs a patch between the versions' inner
# archives as $SCRATCH/<name>/tresk.packed.7z.
make_patch() {
  local dir=$SCRATCH/$4
  mkdir -p "$dir"
  wine "$MAKE_PATCH" "$1" "$(winpath "$(inner "$2")")" "$(winpath "$(inner "$3")")" \
    "$(winpath "$dir/tresk_patch")" </dev/null >/dev/null || fail "no $1 patch"
  (cd "$dir" && 7zz a -bd -bso0 -bsp0 -mx0 tresk.packed.7z tresk_patch)
}

scenario_user_install() {
  start_prefix; load_names user
  take_snapshot pristine
  install "$V1" "a user-level install of $V1"
  expect_version_installed "$V1"
  expect_result 0 0
  [ "$(reg_value HKCU "$CLIENT_STATE" UninstallString 32)" = "$TARGET\\$V1\\Installer\\setup.exe" ] ||
    fail "UninstallString: $(reg_value HKCU "$CLIENT_STATE" UninstallString 32)"
  reg_value HKCU "$CLIENT_STATE" UninstallArguments 32 | grep -q -- --uninstall ||
    fail "UninstallArguments: $(reg_value HKCU "$CLIENT_STATE" UninstallArguments 32)"
  expect_value "$V1" HKCU "$UNINSTALL" DisplayVersion
  expect_value "$TARGET" HKCU "$UNINSTALL" InstallLocation
  local links=0 link
  while IFS= read -r -d '' link; do
    [ "$(shortcut_target "$(winpath "$link")")" = "$TARGET\\kestrav.exe" ] ||
      fail "the shortcut $link leads to $(shortcut_target "$(winpath "$link")")"
    links=$((links + 1))
  done < <(find "$WINEPREFIX/drive_c/users" -iname 'Kestrav*.lnk' -print0)
  [ $links -gt 0 ] || fail "no shortcut"
  expect_machine_state user_first_install
}

scenario_repair() {
  start_prefix; load_names user
  install "$V1" "the first install"
  local kept=$TARGET\\$V1\\Installer\\setup.exe
  install "$V1" "the same version again"
  expect_result 0 1
  local before after
  before=$(file_id "$TARGET\\$V1\\elevation_service.exe")
  # The installed setup beside its stored archive repairs from that archive.
  run_program "$kept" --verbose-logging
  expect_exit 0 "the repair from the stored archive"
  expect_result 0 1
  after=$(file_id "$TARGET\\$V1\\elevation_service.exe")
  [ "$before" = "$after" ] || fail "a file of the version directory was replaced ($before, $after)"
  expect_version_installed "$V1"
}

scenario_patch_update() {
  start_prefix; load_names user
  take_snapshot pristine
  install "$V1" "the first install"
  make_patch varnick "$V1" "$V2" varnick
  run_program "$SETUP_W" "--install-archive=$(winpath "$SCRATCH/varnick/tresk.packed.7z")" \
    "--previous-version=$V1" --verbose-logging
  expect_exit 0 "the update by a Varnick patch"
  expect_result 0 2
  same_file "$(inner "$V2")" "$TARGET_HOST/$V2/Installer/tresk.7z" "the stored archive"
  expect_version_installed "$V2"
  wait_until "the old version was deleted in the background" old_version_gone "$V1"
  expect_machine_state user_update

  make_patch bsdiff "$V2" "$V3" bsdiff
  run_program "$SETUP_W" "--install-archive=$(winpath "$SCRATCH/bsdiff/tresk.packed.7z")" \
    "--previous-version=$V2" --verbose-logging
  expect_exit 0 "the update by a bsdiff-style patch"
  expect_result 0 2
  grep -q "using Varnick. err=" "$LOG_HOST" || fail "no line of the Varnick applier's failure"
  expect_version_installed "$V3"

  # One flipped byte: both appliers refuse it and nothing changes but the result.
  make_patch bsdiff "$V2" "$V3" flipped
  printf '\xff' | dd of="$SCRATCH/flipped/tresk_patch" bs=1 seek=40 conv=notrunc status=none
  rm "$SCRATCH/flipped/tresk.packed.7z"
  (cd "$SCRATCH/flipped" && 7zz a -bd -bso0 -bsp0 -mx0 tresk.packed.7z tresk_patch)
  take_snapshot before
  run_program "$SETUP_W" "--install-archive=$(winpath "$SCRATCH/flipped/tresk.packed.7z")" \
    "--previous-version=$V3" --verbose-logging
  expect_exit 42 "a broken patch"
  expect_result 1 42
  expect_message "The installer failed to uncompress archive. Please download Kestrav again."
  reg_value HKCU "$CLIENT_STATE" ap 32 | grep -qi -- '-full$' || fail "no \"-full\" in \"ap\""
  take_snapshot after
  compare_snapshots before after failed-install-user "the installed $V3 changed"
}

# Ends the running stand-in; true once there is none left to end.
browser_ended() { ! wine taskkill.exe /f /im kestrav.exe </dev/null >/dev/null 2>&1; }

# in_use_update <from> <to> <level> [switches]: an update to <to> while the browser of <from>
# runs, with the machine state <level>_in_use_update; then, once the browser has ended, the stored
# rename command and the old version's deletion, with the state <level>_in_use_rename.
in_use_update() {
  local from=$1 to=$2 level=$3; shift 3
  # The stand-in stays running until it is ended.
  printf 'stop_event=Local\\KestravE2eNeverSet\n' >"$TARGET_HOST/stand_in_settings.txt"
  local runs
  runs=$(stand_in_runs | grep -c '^command_line=' || true)
  (wine "$TARGET\\kestrav.exe" </dev/null >/dev/null 2>&1 &)
  wait_until "the browser runs from the install" stand_in_runs_more_than "$runs"
  install "$to" "the update while the browser runs" "$@"
  expect_result 0 30
  same_file "$(payload_tree "$from")/kestrav.exe" "$TARGET_HOST/kestrav.exe" "the running browser"
  same_file "$(payload_tree "$to")/kestrav.exe" "$TARGET_HOST/new_tresk.exe" "the waiting browser"
  expect_value "$from" "$ROOT" "$CLIENTS" opv 32
  expect_machine_state "${level}_in_use_update"
  # At system level the updater runs it as the app command "cmd".
  local command
  if [ "$ROOT" = HKLM ]; then
    command=$(reg_value HKLM "$CLIENTS\\Commands\\cmd" CommandLine 32)
  else
    command=$(reg_value HKCU "$CLIENTS" cmd 32)
  fi
  note "rename command: $command"
  wait_until "the browser ended" browser_ended
  rm "$TARGET_HOST/stand_in_settings.txt"
  run_stored_command "$command"
  expect_exit 23 "the rename command"
  same_file "$(payload_tree "$to")/kestrav.exe" "$TARGET_HOST/kestrav.exe" "the renamed browser"
  local values=(opv cpv)
  [ "$ROOT" = HKCU ] && values+=(cmd)
  for value in "${values[@]}"; do
    reg_missing "$ROOT" "$CLIENTS" $value 32 || fail "Clients [$value] is still there"
  done
  wine "$TARGET\\kestrav.exe" </dev/null >/dev/null 2>&1 || fail "the browser does not start"
  stand_in_runs | grep '^version=' | tail -1 | grep -qx "version=$to" ||
    fail "the browser started as $(stand_in_runs | grep '^version=' | tail -1)"
  wait_until "the old version was deleted in the background" old_version_gone "$from"
  expect_machine_state "${level}_in_use_rename"
}

scenario_in_use_update() {
  start_prefix; load_names user
  take_snapshot pristine
  install "$V1" "the first install"
  in_use_update "$V1" "$V2" user
}

scenario_downgrade() {
  start_prefix; load_names user
  install "$V2" "the first install"
  take_snapshot before
  run_program "$SETUP_W" "--install-archive=$(packed "$V1")" --verbose-logging
  expect_exit 4 "an older version"
  expect_result 1 4
  expect_message "This computer already has a more recent version of Kestrav. If the software is not working, please uninstall Kestrav and try again."
  take_snapshot after
  compare_snapshots before after refused-install-user "the refused downgrade changed the machine"
}

# uninstall [<directory>]: the registered uninstall command, run exactly as stored (started in
# the directory, when one is given); the stand-in browser answers its confirmation with 0.
uninstall() {
  local command
  command="\"$(reg_value "$ROOT" "$CLIENT_STATE" UninstallString 32)\" $(reg_value "$ROOT" "$CLIENT_STATE" UninstallArguments 32)"
  note "uninstall command: $command${1:+ (in $1)}"
  run_stored_command "$command" "${1:-}"
  expect_exit 19 "the uninstall"
}

# Records an uninstall must remove that the suite's runs do not make, laid down before it: the
# default-browser beacons, the browser's promotion records, the per-user registration without a
# suffix and, at user level, with the user's name as its suffix (the older style). Without an open
# command they change no choice of the uninstall.
plant_uninstall_records() {
  local file=$SCRATCH/records.reg vostrel='HKEY_CURRENT_USER\Software\Palisor\Common\Vostrel'
  local suffixes=("")
  [ "$ROOT" = HKCU ] && suffixes+=(".$(id -un)")
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CURRENT_USER\\Software\\nimbrook\\Kestrav\\BLBeacon]\n"state"=dword:00000001\n\n'
    printf '[%s\\PTimes]\n"C"=hex(b):00,01,02,03,04,05,06,07\n\n' "$vostrel"
    printf '[%s\\VOSTRELs]\n"C1"="a"\n"C2"="b"\n"C7"="c"\n\n' "$vostrel"
    printf '[%s\\Events\\C]\n"e"=dword:00000001\n\n' "$vostrel"
    printf '[%s\\StatefulEvents\\C]\n"e"=dword:00000001\n\n' "$vostrel"
    local suffix
    for suffix in "${suffixes[@]}"; do
      printf '[HKEY_CURRENT_USER\\Software\\Classes\\KstrvHTML%s]\n@="planted"\n\n' "$suffix"
      printf '[HKEY_CURRENT_USER\\Software\\RegisteredApplications]\n"Kestrav%s"="planted"\n\n' \
        "$suffix"
    done
  } >"$file"
  wine regedit /S "$(winpath "$file")" </dev/null >/dev/null 2>&1 || fail "the records were not laid down"
  key_exists HKCU 'Software\Palisor\Common\Vostrel\Events\C' || fail "no planted records"
}

scenario_uninstall() {
  start_prefix; load_names user
  take_snapshot pristine
  install "$V1" "the first install"
  plant_uninstall_records
  # Started from inside the folder it removes, as from a console there: setup and every
  # process it leaves running must let go of that folder.
  uninstall "$TARGET\\$V1\\Installer"
  # The running setup moved itself out and is deleted at the restart.
  restart_server
  expect_machine_state user_uninstall
  compare_snapshots pristine user_uninstall uninstall-user "the uninstall left the machine changed"
}

service_installed() { wine sc.exe query "${1:-$ELEVATION_SERVICE}" </dev/null >/dev/null 2>&1; }
# vpn_service <name> <program in the version directory>: the test service program stands in for
# the installed VPN program, registered and started as the service <name> from the installed V3.
vpn_service() {
  local program="$TARGET_HOST/$V3/$2"
  mkdir -p "$(dirname "$program")"
  cp "$TEST_SERVICE" "$program" || fail "cannot place $2"
  wine sc.exe create "$1" binPath= "\"$TARGET\\$V3\\${2//\//\\}\" $1" </dev/null >/dev/null ||
    fail "cannot create the service $1"
  wine sc.exe start "$1" </dev/null >/dev/null || fail "cannot start the service $1"
}
scenario_system_level() {
  start_prefix; load_names system
  take_snapshot pristine
  install "$V1" "a system-level install" --system-level
  expect_version_installed "$V1"
  expect_result 0 0
  expect_machine_state system_first_install
  local service
  service=$(tr -d '\r' <"$SCRATCH/system_first_install.txt" | grep "^service $ELEVATION_SERVICE = " || true)
  [ "$service" = "service $ELEVATION_SERVICE = image=\"$TARGET\\$V1\\elevation_service.exe\" start=3" ] ||
    fail "the elevation service in the service table: \"$service\""
  key_exists HKLM "$ACTIVE_SETUP" || fail "no Active Setup key"
  local links
  links=$(find "$WINEPREFIX/drive_c/users/Public" "$WINEPREFIX/drive_c/ProgramData" \
            -iname 'Kestrav*.lnk' 2>/dev/null | wc -l)
  [ "$links" -gt 0 ] || fail "no all-users shortcut"
  install "$V2" "a full update" --system-level
  expect_result 0 2
  expect_version_installed "$V2"
  expect_machine_state system_update
  in_use_update "$V2" "$V3" system --system-level
  vpn_service "$WIREGUARD_SERVICE" OrvaneVpnWireguardService/tunnelkeep.exe
  vpn_service "$HELPER_SERVICE" netwarden.exe
  plant_uninstall_records
  uninstall
  ! service_installed || fail "the elevation service is still there"
  ! service_installed "$WIREGUARD_SERVICE" || fail "the tunnel program's service is still there"
  ! service_installed "$HELPER_SERVICE" || fail "the DNS helper service is still there"
  [ ! -e "$TARGET_HOST/$V3" ] || fail "the version directory is still there"
  ! key_exists HKLM "$ACTIVE_SETUP" || fail "the Active Setup key is still there"
  expect_machine_state system_uninstall
}

# fault_run <road> <action>: roads "user-first", "system-first" and "user-update" (from V1 to
# V2). The count runs on a copy of the prefix, which is then put back.
fault_run() {
  local road=$1 action=$2 level=user current=- new=$V2 switches=()
  case $road in
    system-first) level=system; switches=(--system-level) ;;
    user-update) current=$V1 ;;
  esac
  start_prefix; load_names "$level"
  [ "$current" = - ] || install "$V1" "the installed version" "${switches[@]}"
  local command=("$(winpath "$SETUP_FAULT")" "--install-archive=$(packed "$new")" \
                 --verbose-logging "${switches[@]}")
  local record
  record=$(winpath "$SCRATCH/record.txt")
  save_prefix
  wine "$FAULT_RUN" "$level" "$current" "$new" "$record" count -- "${command[@]}" </dev/null |
    tr -d '\r' || fail "the counting run"
  restore_prefix
  local actions=("$action")
  [ "$action" = before ] && actions+=(best-effort)
  [ "$action" = after ] && [ "$road" = user-first ] && actions+=(skip-rollback)
  for action in "${actions[@]}"; do
    note "$road: $action"
    wine "$FAULT_RUN" "$level" "$current" "$new" "$record" "$action" -- "${command[@]}" \
      </dev/null | tr -d '\r' || fail "$road: $action"
  done
}

case $ENTRY in
  user_install|repair|patch_update|in_use_update|downgrade|uninstall|system_level)
    "scenario_$ENTRY" ;;
  fault_*_before|fault_*_after)
    road=${ENTRY#fault_}; action=${road##*_}; road=${road%_*}
    fault_run "${road//_/-}" "$action" ;;
  *) fail "no entry $ENTRY" ;;
esac
echo PASS
