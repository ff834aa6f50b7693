#!/usr/bin/env bash
# Benchmark of archive unpacking (not a test): makes an LZMA2 archive of about SIZE_MB of mixed
# content, unpacks it once with 7zz (one thread) and once with installer_util_archive_benchmark
# under Wine, and prints the time and peak memory of both. A second, smaller archive shows that
# peak memory does not grow with the archive.
#   installer/util/archive/archive_benchmark.sh [WIN_BUILD_DIR]   (default: out/win; env SIZE_MB=100)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/out/win}" && pwd)
EXE=$BUILD/installer/util/archive/installer_util_archive_benchmark.exe
SIZE_MB=${SIZE_MB:-100}
[ -f "$EXE" ] || { echo "build first: $EXE is missing" >&2; exit 1; }
WORK=$(mktemp -d /tmp/archive-benchmark.XXXXXX)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT

make_content() {  # DIR MEGABYTES
  python3 - "$1" "$2" <<'PY'
import os, random, struct, sys
root, total = sys.argv[1], int(sys.argv[2]) * 1_000_000
rng = random.Random(11)
words = [w.encode() for w in "the of and to in is for on with as by at from this that be are or an "
         "was it not window file install browser version update setup path value key".split()]
def text(n):
    lines = []
    size = 0
    while size < n:
        line = b" ".join(rng.choice(words) for _ in range(rng.randrange(6, 16)))
        lines.append(line); size += len(line) + 1
    return b"\n".join(lines)[:n]
def code(n):
    data = bytearray(rng.randbytes(n))
    for i in range(0, n - 5, rng.randrange(7, 13)):
        data[i] = 0xE8
        data[i + 1:i + 5] = struct.pack("<i", rng.randrange(-65536, 65536))
    return bytes(data)
def table(n):
    return b"".join(struct.pack("<IHH", i * 3, i % 97, 7) for i in range(n // 8 + 1))[:n]
kinds = [(text, 0.35), (code, 0.30), (rng.randbytes, 0.20), (table, 0.15)]
written = 0
for k, (make, share) in enumerate(kinds):
    budget = int(total * share)
    n = 0
    while budget > 0:
        size = min(budget, rng.choice([4_000, 40_000, 400_000, 4_000_000]))
        path = os.path.join(root, make.__name__, f"d{n % 10}", f"f{n}.bin")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(make(size))
        budget -= size; n += 1
PY
}

start_prefix() {
  local template
  template=$("$ROOT/tools/wine-prefix.sh")
  export WINEPREFIX=$WORK/wineprefix WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  cp -a "$template" "$WINEPREFIX"
  wineserver -p
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

run_one() {  # NAME MEGABYTES
  local name=$1 mb=$2 dir=$WORK/$1
  mkdir -p "$dir/content"
  make_content "$dir/content" "$mb"
  (cd "$dir/content" && 7zz a -bd -bso0 -bsp0 -m0=LZMA2 -mf=off "$dir/archive.7z" .)
  echo "== $name: $(du -sm "$dir/content" | cut -f1) MB of content, archive $(($(stat -c %s "$dir/archive.7z") / 1000000)) MB"
  sync
  /usr/bin/time -f "7zz x -mmt1: %e s wall, %U s user, peak RSS %M KB" \
    7zz x -mmt1 -bd -bso0 -bsp0 -o"$dir/by7zz" "$dir/archive.7z"
  wine "$EXE" "Z:$dir/archive.7z" "Z:$dir/ours" < /dev/null | sed 's/^/ours (in process): /'
  diff -r -q "$dir/by7zz" "$dir/ours" && echo "outputs are identical"
  rm -rf "$dir/by7zz" "$dir/ours" "$dir/content"
}

start_prefix
# Warm the page cache of the exe and Wine before timing.
wine "$EXE" >/dev/null 2>&1 < /dev/null || true
run_one small $((SIZE_MB / 4))
run_one large "$SIZE_MB"
