#!/usr/bin/env bash
# launchling as it ships (setup in its cabinet, the sample payload beside it) installing the
# browser's stand-ins under Wine, in a fresh prefix of its own: launchling.exe is run from the
# user's Downloads folder with "--verbose-logging" at user level, then with "--system-level" too.
# For each level it shows and checks the exit code (0), the installed files, the updater's values
# (the outcome, and "ap", where launchling's "-full" request was taken back by setup's success,
# as setup's log shows), setup's log and that no temporary directory is left beside
# launchling.exe. A ctest entry and a step of `./dev demo`.
#   launchling_wine_test.sh <Windows build folder> <wine-prefix.sh> <scratch folder> <version>
set -euo pipefail
BUILD=$1 TEMPLATE_SCRIPT=$2 SCRATCH=$3 VERSION=$4
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/installer/setup/demo/wine_setup_lib.sh"
LAUNCHLING_EXE=$BUILD/installer/launchling/launchling.exe
for file in "$RUNNER" "$REPORTER" "$LAUNCHLING_EXE"; do
  [ -f "$file" ] || { echo "launchling: $file is missing (build first)" >&2; exit 1; }
done
# The outside updater's key of the stable channel, which it creates before it runs an installer.
CLIENT_STATE='Software\OrvaneSoftware\Update\ClientState\{AB3E02AE-6B57-4964-9386-FD93D824BB7A}'

rm -rf "$SCRATCH"
start_prefix "$TEMPLATE_SCRIPT"
trap 'stop_prefix; rm -rf "$SCRATCH"' EXIT
cp "$LAUNCHLING_EXE" "$DOWNLOADS/"

indent() { sed 's/\r$//; s/^/    /'; }
# The value <name> of a registry key (32-bit view), as reg prints it ("REG_DWORD 0x0"), or nothing.
reg_value() {  # <key> <name>
  wine_run reg query "$1" /v "$2" /reg:32 </dev/null 2>/dev/null | tr -d '\r' |
    sed -nE "s/^ +$2 +(REG_[A-Z_]+) +(.*)$/\1 \2/p"
}

for level in user system; do
  switches=--verbose-logging root=HKCU
  [ $level = system ] && switches+=" --system-level" root=HKLM
  key="$root\\$CLIENT_STATE"
  wine_run reg add "$key" /f /reg:32 </dev/null >/dev/null 2>&1

  printf '\n=== %s level: %s\\launchling.exe %s\n' "$level" "$DOWNLOADS_WIN" "$switches"
  run_windows "$DOWNLOADS_WIN\\launchling.exe $switches"
  expect_exit 0 "$level level: launchling"

  report $level
  app=$(app_dir)
  printf -- '\n--- installed files: %s\n' "$(report_value Install 'application directory')"
  print_tree "$app" | indent
  [ -f "$app/kestrav.exe" ] || missing "$level level: kestrav.exe in $app"
  [ -d "$app/$VERSION" ] || missing "$level level: the version directory $VERSION"

  printf -- '\n--- updater values: %s (32-bit)\n' "$key"
  for name in ap InstallerResult InstallerError InstallerExtraCode1 UninstallString; do
    echo "$name = $(reg_value "$key" $name)" | indent
  done
  [ "$(reg_value "$key" InstallerResult)" = "REG_DWORD 0x0" ] || missing "$level level: InstallerResult 0"
  [ "$(reg_value "$key" InstallerError)" = "REG_DWORD 0x0" ] || missing "$level level: InstallerError 0"
  # launchling's own record of a success: 0x30000 plus the retries its deletions needed.
  [[ "$(reg_value "$key" InstallerExtraCode1)" =~ ^REG_DWORD\ 0x3[0-9a-f]{4}$ ]] ||
    missing "$level level: InstallerExtraCode1 0x3xxxx from launchling"
  [[ "$(reg_value "$key" UninstallString)" == *"\\$VERSION\\Installer\\setup.exe" ]] ||
    missing "$level level: the installed setup.exe as UninstallString"
  [[ "$(reg_value "$key" ap)" != *-full ]] || missing "$level level: the \"-full\" request taken back"

  log=$(host_path "$(report_value Install 'installer log')")
  printf -- '\n--- setup'"'"'s log: %s\n' "$log"
  if [ -s "$log" ]; then
    indent <"$log"
    grep -q -- '--launch-ling-path="C:\\users\\'"$WIN_USER"'\\Downloads\\launchling.exe" --archive-resource-name=TRESK.PACKED.7Z --archive-resource-type=B7' "$log" ||
      missing "$level level: setup started with launchling's path and its payload resource"
    grep -q 'Removed incremental installer failure key' "$log" ||
      missing "$level level: launchling's \"-full\" request, seen and taken back by setup"
    mv "$log" "$SCRATCH/launchling-$level.log"
  else
    missing "$level level: setup's log"
  fi

  printf -- '\n--- beside launchling.exe in %s\n' "$DOWNLOADS_WIN"
  (cd "$DOWNLOADS" && ls -1) | indent
  left=$(cd "$DOWNLOADS" && ls -d CR_*.tmp 2>/dev/null || true)
  [ -z "$left" ] || missing "$level level: no temporary directory left (found $left)"
done

printf '\n'
finish_checks
