#!/usr/bin/env bash
# Prints the path of a ready 64-bit Wine template prefix, made once per machine and cached by the
# Wine version and this script's text. Callers copy it; the template itself is never run in.
#
# The template reports Windows 10, has no crash debugger (so a crash can never exit 0), has real
# folders where Wine links the profile folders into $HOME, and never asks for Mono or Gecko.
set -euo pipefail
CACHE_ROOT=${WINE_CACHE_ROOT:-/var/cache/kestrav-wine}
KEY=$( { wine --version; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
TEMPLATE=$CACHE_ROOT/$KEY
log() { echo "[wine] $*" >&2; }
mkdir -p "$CACHE_ROOT"
if [ -f "$TEMPLATE/.complete" ]; then echo "$TEMPLATE/prefix"; exit 0; fi
exec 9>"$CACHE_ROOT/.lock"; flock 9
if [ -f "$TEMPLATE/.complete" ]; then echo "$TEMPLATE/prefix"; exit 0; fi

STAGE=$CACHE_ROOT/$KEY.partial
rm -rf "$STAGE"; mkdir -p "$STAGE"
export WINEARCH=win64 WINEPREFIX=$STAGE/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
log "making the template prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
wine winecfg -v win10 >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 0 /f >/dev/null 2>&1
wineserver -w
for d in "$WINEPREFIX"/drive_c/users/*/; do
  for f in Desktop Documents Downloads Music Pictures Videos "My Documents"; do
    if [ -L "$d$f" ]; then rm "$d$f"; mkdir "$d$f"; fi
  done
done
# The prefix's own z: link covers the whole host file system, which the tests rely on for paths.
touch "$STAGE/.complete"
rm -rf "$TEMPLATE"; mv "$STAGE" "$TEMPLATE"
ls -1dt "$CACHE_ROOT"/*/ 2>/dev/null | grep -v '\.partial/' | tail -n +3 | xargs -r rm -rf
echo "$TEMPLATE/prefix"
