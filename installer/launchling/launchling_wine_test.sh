#!/usr/bin/env bash
# launchling as it ships (setup in its cabinet, the sample payload beside it) installing the
# browser's stand-ins under Wine, in a fresh prefix of its own: launchling.exe is run from the
# user's Downloads folder with "--verbose-logging" at user level, then with "--system-level" too.
# For each level it shows and checks the exit code (0), the installed files, the updater's values
# (the outcome, and "ap", where launchling's "-full" request was taken back by setup's success,
# as setup's log shows), setup's log and that no temporary directory is left beside
# launchling.exe. A ctest entry.
#   launchling_wine_test.sh <Windows build folder> <wine-prefix.sh> <scratch folder> <version>
set -euo pipefail
BUILD=$1 TEMPLATE_SCRIPT=$2 SCRATCH=$3 VERSION=$4
LAUNCHLING_EXE=$BUILD/installer/launchling/launchling.exe
[ -f "$LAUNCHLING_EXE" ] || { echo "launchling: $LAUNCHLING_EXE is missing (build first)" >&2; exit 1; }
# The outside updater's key of the stable channel, which it creates before it runs an installer.
CLIENT_STATE='Software\OrvaneSoftware\Update\ClientState\{AB3E02AE-6B57-4964-9386-FD93D824BB7A}'

TEMPLATE=$("$TEMPLATE_SCRIPT")
export WINEPREFIX=$SCRATCH/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
rm -rf "$SCRATCH"; mkdir -p "$SCRATCH"
cp -a "$TEMPLATE" "$WINEPREFIX"
stop_prefix() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; rm -rf "$SCRATCH"; }
trap stop_prefix EXIT
# Kept for the run; should this script be killed, it ends two minutes after its last program.
wineserver -p120
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
WIN_USER=$(basename "$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)")
DOWNLOADS=$WINEPREFIX/drive_c/users/$WIN_USER/Downloads
DOWNLOADS_WIN="C:\\users\\$WIN_USER\\Downloads"
mkdir -p "$DOWNLOADS"
cp "$LAUNCHLING_EXE" "$DOWNLOADS/"

MISSING=()
missing() { MISSING+=("$*"); echo "MISSING: $*"; }
indent() { sed 's/\r$//; s/^/    /'; }
# The value <name> of a registry key (32-bit view), as reg prints it ("REG_DWORD 0x0"), or nothing.
reg_value() {  # <key> <name>
  wine reg query "$1" /v "$2" /reg:32 </dev/null 2>/dev/null | tr -d '\r' |
    sed -nE "s/^ +$2 +(REG_[A-Z_]+) +(.*)$/\1 \2/p"
}

for level in user system; do
  switches=--verbose-logging root=HKCU app=$WINEPREFIX/drive_c/users/$WIN_USER/AppData/Local
  if [ $level = system ]; then
    switches+=" --system-level" root=HKLM app=$WINEPREFIX/drive_c/Program\ Files
  fi
  app+=/nimbrook/Kestrav/Application
  key="$root\\$CLIENT_STATE"
  wine reg add "$key" /f /reg:32 </dev/null >/dev/null 2>&1

  printf '\n=== %s level: %s\\launchling.exe %s\n' "$level" "$DOWNLOADS_WIN" "$switches"
  rc=0
  # shellcheck disable=SC2086 # the switches are separate words
  (cd "$DOWNLOADS" && wine launchling.exe $switches </dev/null >"$SCRATCH/run.out" 2>&1) || rc=$?
  # Wine hands back the low byte of the exit code; the updater's values below carry all of it.
  echo "exit code: $rc"
  [ $rc -eq 0 ] || missing "$level level: exit code 0 (got $rc)"

  printf -- '\n--- installed files: %s\n' "$app"
  if [ -d "$app" ]; then
    (cd "$app" && find . -type f -printf '%12s  %P\n' | sort -k2) | indent
  fi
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

  log=$(find "$WINEPREFIX/drive_c" -name '*_installer.log' -newer "$SCRATCH/run.out" -o \
          -name '*_installer.log' -newer "$DOWNLOADS/launchling.exe" | head -1)
  printf -- '\n--- setup'"'"'s log: %s\n' "${log:-(none)}"
  if [ -n "$log" ] && [ -s "$log" ]; then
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
if [ ${#MISSING[@]} -eq 0 ]; then echo "launchling: all checks passed"; exit 0; fi
echo "launchling: ${#MISSING[@]} check(s) failed:"
printf '  %s\n' "${MISSING[@]}"
exit 1
