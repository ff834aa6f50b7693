#!/usr/bin/env bash
# The real setup program's install runs under Wine, in a prefix of each case's own, driven from the
# host as a user would drive it: setup.exe and "tresk.packed.7z" side by side in Downloads, every
# run with an initial-preferences file named by "--installerdata", which is gone after each run.
#   sequence: first install (0, the browser started with "--from-installer"), repair (1), update
#             to the higher version (2, the legacy ".crx" association removed), the lower version
#             refused (4, message 2912, files and keys unchanged), a payload without a version
#             directory (13, message 3076), a corrupt payload (12, message 3486);
#   system:   a system-level first install (0, the launch command recorded, no browser started),
#             then a user-level run meeting it (3, the system browser started with
#             "--force-first-run", nothing unpacked, no "Temp" left);
#   referral: the referral code's "promoCode" written after 0 and after an update of a running
#             browser (30), not after a failed install (7).
#   install_run_wine_test.sh <Windows build folder> <wine-prefix.sh> <scratch folder> <case>
#                            <sample payload folder> <version> <higher version> <lower version>
# The payload folder holds <version>/tresk.packed.7z for each version and for "without_version".
set -euo pipefail
BUILD=$1 TEMPLATE_SCRIPT=$2 SCRATCH=$3 CASE=$4 PAYLOADS=$5
PRODUCT_VERSION=$6 HIGHER_VERSION=$7 LOWER_VERSION=$8
PRODUCT=$PAYLOADS/$PRODUCT_VERSION/tresk.packed.7z
HIGHER=$PAYLOADS/$HIGHER_VERSION/tresk.packed.7z
LOWER=$PAYLOADS/$LOWER_VERSION/tresk.packed.7z
WITHOUT_VERSION=$PAYLOADS/without_version/tresk.packed.7z
source "$(dirname "${BASH_SOURCE[0]}")/wine_setup_lib.sh"
rm -rf "$SCRATCH"
start_prefix "$TEMPLATE_SCRIPT"
trap 'stop_prefix; rm -rf "$SCRATCH"' EXIT

cp "$SETUP_EXE" "$DOWNLOADS/"
PREFERENCES=$DOWNLOADS/initial_preferences.json

# Runs setup.exe from Downloads with <payload> beside it; the preferences file it is given must be
# gone afterwards, and so must the install's temporary directory.
run_setup() {  # <what> <payload> [switches...]
  local what=$1 payload=$2; shift 2
  cp "$payload" "$DOWNLOADS/tresk.packed.7z"
  echo '{"distribution": {"verbose_logging": true}}' > "$PREFERENCES"
  echo "--- $what"
  CONTEXT=$what
  run_windows "$DOWNLOADS_WIN\\setup.exe --verbose-logging --installerdata=$DOWNLOADS_WIN\\initial_preferences.json $*"
  [ ! -e "$PREFERENCES" ] || missing "$what: the preferences file named by --installerdata deleted"
  local level=user
  [[ " $* " == *" --system-level "* ]] && level=system
  report $level
  local temp
  temp=$(dirname "$(app_dir)")/Temp
  [ ! -e "$temp" ] || missing "$what: no temporary directory left ($temp holds $(find "$temp" | head -3))"
}
expect_status() {  # <what> <exit code> <status> [message id]
  expect_exit "$2" "$1"
  [ "$(report_value ClientState InstallerError)" = "$3" ] || missing "$1: status $3 for the updater"
  if [ $# -ge 4 ]; then
    local text
    REPORT_KEPT=$REPORT
    report user "--message=$4"
    text=$(report_value "Message $4" text || true)
    REPORT=$REPORT_KEPT
    [ "$(report_value ClientState InstallerResultUIString)" = "$text" ] ||
      missing "$1: message $4 for the updater (\"$text\")"
  fi
}
# The install as it stands, for comparing before and after a refused run: every file with its
# checksum (but setup's metrics, which every run adds to), and the registry values that are not
# the last run's result.
snapshot() {  # <level>
  report "$1"
  (cd "$(app_dir)" && find . -type f ! -path './SetupMetrics/*' -exec md5sum {} + | sort -k2) || true
  grep -v 'Installer\(Result\|Error\|ExtraCode1\|ResultUIString\|SuccessLaunchCmdLine\)' <<<"$REPORT" || true
}
damaged_payload() {  # <payload> <out>: the contents overwritten from a third of the way in
  local size
  cp "$1" "$2"; size=$(stat -c %s "$2")
  head -c $((size / 3)) /dev/zero | dd of="$2" bs=1 seek=$((size / 3)) conv=notrunc status=none
}
crx_association() { wine_run reg query 'HKCU\Software\Classes\.crx' </dev/null >/dev/null 2>&1; }

case_sequence() {
  run_setup "first install" "$PRODUCT"
  expect_status "first install" 0 0
  local app; app=$(app_dir)
  need_installed_tree "first install" "$app" "$PAYLOADS/$PRODUCT_VERSION/Tresk-bin" "$PRODUCT_VERSION"
  wait_for_start "$app" "--from-installer" || missing "first install: the browser started with --from-installer"
  grep -q "version=$PRODUCT_VERSION" "$app/stand_in_runs.txt" 2>/dev/null ||
    missing "first install: the started browser is version $PRODUCT_VERSION"

  run_setup "repair" "$PRODUCT"
  expect_status "repair" 0 1
  need_value Clients pv "$PRODUCT_VERSION"

  wine_run reg add 'HKCU\Software\Classes\.crx' /ve /d TreskonExt /f </dev/null >/dev/null 2>&1
  crx_association || missing "update: the .crx association planted before it"
  run_setup "update" "$HIGHER"
  expect_status "update" 0 2
  need_value Clients pv "$HIGHER_VERSION"
  need_installed_tree "update" "$app" "$PAYLOADS/$HIGHER_VERSION/Tresk-bin" "$HIGHER_VERSION"
  ! crx_association || missing "update: the legacy .crx association removed"

  local before after
  before=$(snapshot user)
  run_setup "lower version" "$LOWER"
  expect_status "lower version" 4 4 2912
  after=$(snapshot user)
  [ "$before" = "$after" ] || { missing "lower version: files and keys unchanged"; diff <(echo "$before") <(echo "$after") || true; }

  run_setup "no version directory" "$WITHOUT_VERSION"
  expect_status "no version directory" 13 13 3076

  damaged_payload "$HIGHER" "$SCRATCH/damaged.packed.7z"
  run_setup "corrupt payload" "$SCRATCH/damaged.packed.7z"
  expect_status "corrupt payload" 12 12 3486
  need_value Clients pv "$HIGHER_VERSION"
}

case_system() {
  run_setup "system-level first install" "$PRODUCT" --system-level
  expect_status "system-level first install" 0 0
  need_value ClientState InstallerSuccessLaunchCmdLine --from-installer
  local system_app; system_app=$(app_dir)
  sleep 2
  [ ! -e "$system_app/stand_in_runs.txt" ] || missing "system-level first install: no browser started"

  run_setup "user-level run meeting it" "$HIGHER"
  expect_status "user-level run meeting it" 3 3 2748
  wait_for_start "$system_app" "--force-first-run" ||
    missing "user-level run: the system-level browser started with --force-first-run"
  local user_app; user_app=$(app_dir)
  [ ! -e "$user_app" ] || [ -z "$(find "$user_app" -type f -print -quit)" ] ||
    missing "user-level run: nothing unpacked (found $(find "$user_app" -type f | head -3))"
}

promo_code() { cat "$(host_path "$(report_value Install 'user data directory')")/promoCode" 2>/dev/null || true; }
case_referral() {
  # The install directory cannot be made when a file stands in its place: the install fails.
  report user
  local app; app=$(app_dir)
  mkdir -p "$(dirname "$app")"; echo blocker > "$app"
  run_setup "failed install" "$PRODUCT" --orvane-referral-code=FAILED7
  expect_status "failed install" 7 7 2830
  [ -z "$(promo_code)" ] || missing "failed install: no promoCode (it holds \"$(promo_code)\")"
  rm -f "$app"

  run_setup "first install" "$PRODUCT" --orvane-referral-code=FIRST0
  expect_status "first install" 0 0
  [ "$(promo_code)" = FIRST0 ] || missing "first install: promoCode FIRST0 (it holds \"$(promo_code)\")"

  # A browser that keeps running: the update leaves it alone and ends as an in-use update.
  echo "stop_event=KestravDemoStandInStop" > "$app/stand_in_settings.txt"
  wine_run "$app/kestrav.exe" </dev/null >/dev/null 2>&1 &
  local i
  for i in $(seq 300); do
    [ "$(grep -c '^command_line=' "$app/stand_in_runs.txt" 2>/dev/null)" -ge 2 ] && break
    sleep 0.1
  done
  run_setup "update of a running browser" "$HIGHER" --orvane-referral-code=INUSE30
  expect_status "update of a running browser" 0 30
  [ -e "$app/new_tresk.exe" ] || missing "update of a running browser: new_tresk.exe beside the running one"
  [ "$(promo_code)" = INUSE30 ] || missing "update of a running browser: promoCode INUSE30 (it holds \"$(promo_code)\")"
}

case "$CASE" in
  sequence | system | referral) "case_$CASE" ;;
  *) echo "unknown case: $CASE" >&2; exit 2 ;;
esac
finish_checks
