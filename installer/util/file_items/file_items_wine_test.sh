#!/usr/bin/env bash
# File transactions against the real Wine, in a throwaway prefix of its own (the reboot-time
# operations are machine-wide):
# - a file held open while its self-cleaning temporary directory is deleted is scheduled for
#   deletion at reboot, and it is gone, with the directories created for it, once the Wine
#   server has started again;
# - a link planted from the host side inside a tree leads no copy, delete or reboot-time
#   delete to what it points to, before or after the restart.
#   file_items_wine_test.sh <helper.exe> <wine-prefix.sh> <scratch dir>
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

run_helper() {
  wine "$HELPER" "$@" </dev/null >"$SCRATCH/helper.log" 2>&1 || {
    local rc=$?; cat "$SCRATCH/helper.log" >&2; fail "helper $1 exited with $rc"; }
  sed -i 's/\r$//' "$SCRATCH/helper.log"  # The program's text output ends lines with CR LF.
  cat "$SCRATCH/helper.log"
}

DRIVE=$WINEPREFIX/drive_c
mkdir -p "$DRIVE/reboot" "$DRIVE/links/tree" "$DRIVE/links/outside"
echo secret >"$DRIVE/links/outside/secret.txt"
echo mine >"$DRIVE/links/tree/mine.txt"
# Absolute, so that it still leads outside once the tree has moved into a backup.
ln -s "$DRIVE/links/outside" "$DRIVE/links/tree/link"
# Started here, Wine's background processes do not hold the caller's output open.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

run_helper reboot 'C:\reboot\made\for\it'
WORK=$DRIVE/reboot/made/for/it/work
[ -f "$WORK/held.dll" ] || fail "the held file was deleted at once"
[ ! -e "$WORK/loose.txt" ] && [ ! -e "$WORK/sub" ] || fail "what could go at once is still there"

run_helper links 'C:\links'
[ ! -e "$DRIVE/links/copy" ] || fail "a copy through the link was left behind"
[ ! -e "$DRIVE/links/tree" ] || fail "the tree was not deleted"
grep -q 'tree\\link -> $' "$SCRATCH/helper.log" || fail "the link was not scheduled itself"
! grep -q secret "$SCRATCH/helper.log" || fail "what the link points to was scheduled"

# The restart: the server goes down with every process, and the next start carries out the
# pending operations.
wineserver -k
wineserver -w
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
wineserver -w

[ ! -e "$DRIVE/reboot/made" ] || fail "still there after the restart: $(find "$DRIVE/reboot/made")"
[ -d "$DRIVE/reboot" ] || fail "the directory that existed before was removed"
[ "$(cat "$DRIVE/links/outside/secret.txt")" = secret ] || fail "the link was followed"
echo "PASS"
