#!/usr/bin/env bash
# Builds 7zr.exe, the console archiver of the 7zip source package that build-deps.sh pins, with
# the MinGW-w64 cross compilers: the yardstick the unpack and install benchmarks run under the
# same Wine as ours. Not part of the product. Cached once per machine beside the dependencies'
# cache (not inside it: that one prunes whatever folder it does not know), keyed by the pin, the
# compiler's version and the text of this script.
#
#   third_party/build-7zr.sh [--if-built]
# stdout: the path of 7zr.exe (only that); with --if-built nothing, and no build, when it is not
#         cached yet. Progress goes to stderr.
# env:    YARDSTICK_CACHE_ROOT  cache folder (default /var/cache/kestrav-yardsticks)
#         JOBS                  parallel jobs (default: nproc)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CACHE_ROOT=${YARDSTICK_CACHE_ROOT:-/var/cache/kestrav-yardsticks}
JOBS=${JOBS:-$(nproc)}
log() { echo "[7zr] $*" >&2; }

PIN=$(sed -nE 's/^  (7zip=[^ ]+)$/\1/p' "$HERE/build-deps.sh")
[ -n "$PIN" ] || { log "build-deps.sh no longer pins the 7zip source package"; exit 1; }
KEY=$({ echo "$PIN"
        dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
EXE=$CACHE_ROOT/7zr-$KEY/7zr.exe
if [ -f "$EXE" ]; then echo "$EXE"; exit 0; fi
[ "${1:-}" = "--if-built" ] && exit 0

mkdir -p "$CACHE_ROOT"
exec 9>"$CACHE_ROOT/.lock"; flock 9
if [ -f "$EXE" ]; then echo "$EXE"; exit 0; fi
WORK=$(mktemp -d "$CACHE_ROOT/work.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
log "building 7zr.exe from $PIN (once per machine, a few minutes)"
# The dependency build has enabled the source lists already.
(cd "$WORK" && apt-get source -qq "$PIN" >"$WORK/get.log" 2>&1) ||
  { cat "$WORK/get.log" >&2; log "could not fetch $PIN"; exit 1; }
SRC=$(find "$WORK" -mindepth 1 -maxdepth 1 -type d | head -1)
# MSYSTEM picks the makefile's POSIX shell commands for a MinGW build.
make -C "$SRC/CPP/7zip/Bundles/Alone7z" -f makefile.gcc -j "$JOBS" IS_MINGW=1 MSYSTEM=1 \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    RC=x86_64-w64-mingw32-windres >"$WORK/build.log" 2>&1 ||
  { tail -40 "$WORK/build.log" >&2; log "7zr.exe failed to build"; exit 1; }
mkdir -p "$WORK/out"
cp "$SRC/CPP/7zip/Bundles/Alone7z/_o/7zr.exe" "$WORK/out/"
rm -rf "$(dirname "$EXE")"; mv "$WORK/out" "$(dirname "$EXE")"
ls -1dt "$CACHE_ROOT"/7zr-*/ | tail -n +3 | xargs -r rm -rf
log "done: $EXE"
echo "$EXE"
