#!/usr/bin/env bash
# The uninstall's work on disk against the real Wine, in a throwaway prefix of its own (the
# reboot-time operations are machine-wide): the test helper, run as the install's own setup,
# deletes the product's files (ending the stand-in browser run from the target and no other),
# then the installer's files, the running program moving out. The moved program is gone once the
# Wine server has started again; when deletion at reboot cannot be scheduled, the helper process
# deletes it after its delay.
#   file_removal_wine_test.sh <helper.exe> <wine-prefix.sh> <scratch dir>
set -euo pipefail
HELPER=$1 TEMPLATE_SCRIPT=$2 SCRATCH=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

TEMPLATE=$("$TEMPLATE_SCRIPT")
export WINEPREFIX=$SCRATCH/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
rm -rf "$SCRATCH"; mkdir -p "$SCRATCH"
cp -a "$TEMPLATE" "$WINEPREFIX"
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$SCRATCH"; }
trap cleanup EXIT

DRIVE=$WINEPREFIX/drive_c
# Started here, Wine's background processes do not hold the caller's output open.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

# Lays out an install under C:\<name>\Local with the helper as its setup; runs it.
uninstall() {  # name [fail-reboot]
  local name=$1 local_dir=$DRIVE/$1/Local
  local target=$local_dir/Nimbrook/Kestrav/Application
  mkdir -p "$target/1.0.0.0/Installer/sub" "$target/1.0.0.0/Locales" "$DRIVE/$name/moved"
  cp "$HELPER" "$target/1.0.0.0/Installer/setup.exe"
  echo a >"$target/1.0.0.0/a.dll"; echo l >"$target/1.0.0.0/Locales/en.pak"
  echo z >"$target/1.0.0.0/Installer/archive.7z"; echo s >"$target/1.0.0.0/Installer/sub/x"
  echo m >"$target/master_preferences"
  wine "C:\\$name\\Local\\Nimbrook\\Kestrav\\Application\\1.0.0.0\\Installer\\setup.exe" \
    uninstall "C:\\$name\\moved" "${@:2}" </dev/null >"$SCRATCH/$name.log" 2>&1 || {
    local rc=$?; cat "$SCRATCH/$name.log" >&2; fail "helper ($name) exited with $rc"; }
  sed -i 's/\r$//' "$SCRATCH/$name.log"
  cat "$SCRATCH/$name.log"
  [ ! -e "$local_dir/Nimbrook" ] || fail "left of the install: $(find "$local_dir/Nimbrook")"
  [ -d "$local_dir" ] || fail "the folder above the company's was removed"
  [ "$(ls "$DRIVE/$name/moved" | wc -l)" -eq 1 ] || fail "the moved setup is not in its place"
}

uninstall reboot
MOVED=$(ls "$DRIVE/reboot/moved")
# The restart: the server goes down with every process, and the next start carries out the
# pending operations.
wineserver -k
wineserver -w
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
wineserver -w
[ ! -e "$DRIVE/reboot/moved/$MOVED" ] || fail "the moved setup is still there after the restart"

uninstall helper fail-reboot
for _ in $(seq 600); do
  [ -z "$(ls "$DRIVE/helper/moved")" ] && break
  sleep 0.1
done
[ -z "$(ls "$DRIVE/helper/moved")" ] || fail "the helper process did not delete the moved setup"
echo "PASS"
