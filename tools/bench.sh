#!/usr/bin/env bash
# Every benchmark next to its yardsticks: runs them alternately (A B C A B C ...) so that drift on a
# shared machine hits all, checks that all produced the right output, and prints one table of the
# median time and CPU ratios and the peak memory of each. Inputs are generated from fixed seeds.
#   tools/bench.sh [--quick]   (env: OUT, the build folder with win/ and host/; RUNS, default 5;
#                               SEVEN_ZR_EXE, 7-Zip's console for Windows (third_party/build-7zr.sh),
#                               without which the unpack and install rows have the host's 7zz only;
#                               ONLY, a regular expression: only the benchmarks whose kind matches,
#                               of unpack, bsdiff, varnick, crx3, watcher, road, install and
#                               goals)
# --quick runs each at a small size once and checks only the outputs (./dev test runs it).
# Windows programs run under the caller's Wine prefix (./dev starts one).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${OUT:-$ROOT/out}
QUICK=0
[ "${1:-}" = "--quick" ] && QUICK=1
RUNS=${RUNS:-5}
SEVEN_ZR_EXE=${SEVEN_ZR_EXE:-}
ONLY=${ONLY:-.}
wanted() { [[ $1 =~ $ONLY ]]; }
[ $QUICK -eq 1 ] && RUNS=1
WIN=$OUT/win HOST=$OUT/host
WORK=$OUT/bench
rm -rf "$WORK"; mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
size() { if [ $QUICK -eq 1 ]; then echo "$2"; else echo "$1"; fi; }  # FULL QUICK

# DIR KIND AMOUNT: "mixed" MB of text, code, random bytes and tables in files of 4 KB to 4 MB;
# "small" that many files of 200 bytes to 8 KB; "single" one file of MB megabytes.
make_content() {
  python3 - "$@" <<'PY'
import os, random, struct, sys
root, kind, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(11)
words = [w.encode() for w in "the of and to in is for on with as by at from this that be are or an "
         "was it not window file install browser version update setup path value key".split()]
def text(n):
    lines, size = [], 0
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
def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
kinds = [(text, 0.35), (code, 0.30), (rng.randbytes, 0.20), (table, 0.15)]
if kind == "mixed":
    for make, share in kinds:
        budget, n = int(amount * 1_000_000 * share), 0
        while budget > 0:
            size = min(budget, rng.choice([4_000, 40_000, 400_000, 4_000_000]))
            put(os.path.join(root, make.__name__, f"d{n % 10}", f"f{n}.bin"), make(size))
            budget -= size; n += 1
elif kind == "small":
    for n in range(amount):
        make = kinds[n % len(kinds)][0]
        put(os.path.join(root, f"d{n % 50}", f"f{n}.txt"), make(rng.randrange(200, 8_000)))
else:
    data = bytearray()
    while len(data) < amount * 1_000_000:
        data += text(1_000_000) + code(1_000_000)
    put(os.path.join(root, "single.bin"), bytes(data[:amount * 1_000_000]))
PY
}

# Runs one command, appending "seconds peak-KiB cpu-seconds" to FILE (the CPU time, user and
# system, of the process tree). A program that reports its own peak
# ("peak working set: N KiB", as our Windows benchmarks do through GetProcessMemoryInfo) is
# taken at its word; for the others GNU time's peak resident set of the process tree stands in.
timed() {  # FILE COMMAND...
  local file=$1 own; shift
  /usr/bin/time -f '%e %M %U %S' -o "$WORK/time" "$@" </dev/null >"$WORK/run.log" 2>&1 \
    || { cat "$WORK/run.log" >&2; echo "command failed: $*" >&2; return 1; }
  own=$(sed -nE 's/^peak working set: ([0-9]+) KiB\r?$/\1/p' "$WORK/run.log" | tail -1)
  local seconds peak user system
  read -r seconds peak user system < "$WORK/time"
  echo "$seconds ${own:-$peak} $(python3 -c "print($user + $system)")" >> "$file"
}

FAILED=0
ROWS=()
# NAME CHECK PREPARE-A A, then YARDSTICK PREPARE-B B for each yardstick: the PREPARE functions
# clear the previous output (outside the timing); CHECK compares the outputs after the last round.
# One row per yardstick; the times of the one named K are left in $WORK/yK.times.
compare() {
  local name=$1 check=$2 prep_a=$3 run_a=$4 i k; shift 4
  local -a yardsticks=() preps=() runs=()
  while [ $# -gt 0 ]; do yardsticks+=("$1"); preps+=("$2"); runs+=("$3"); shift 3; done
  rm -f "$WORK"/*.times
  for ((i = 0; i < RUNS; i++)); do
    $prep_a; timed "$WORK/a.times" $run_a || { compare_failed FAILED; return; }
    for k in "${!yardsticks[@]}"; do
      ${preps[$k]}; timed "$WORK/y$k.times" ${runs[$k]} || { compare_failed FAILED; return; }
    done
  done
  if ! $check; then compare_failed "WRONG OUTPUT"; return; fi
  for k in "${!yardsticks[@]}"; do
    ROWS+=("$(python3 - "$name" "${yardsticks[$k]}" "$WORK/a.times" "$WORK/y$k.times" <<'PY'
import statistics, sys
name, yardstick, a, b = sys.argv[1:5]
read = lambda p: [tuple(map(float, l.split())) for l in open(p) if l.strip()]
a, b = read(a), read(b)
def ratio(i):
    r = statistics.median(x[i] / max(y[i], 0.005) for x, y in zip(a, b))
    return (f"{r:.2f}x ({statistics.median(x[i] for x in a):.2f} s "
            f"vs {statistics.median(y[i] for y in b):.2f} s)")
mb = lambda runs: max(r[1] for r in runs) / 1024
print(f"{name}|{yardstick}|{ratio(0)}|{ratio(2)}|{mb(a):.0f} MB|{mb(b):.0f} MB")
PY
)")
  done
}
compare_failed() {  # VERDICT, in compare
  local k
  FAILED=1
  for k in "${!yardsticks[@]}"; do ROWS+=("$name|${yardsticks[$k]}|$1|||"); done
}
winpath() { echo "Z:${1//\//\\}"; }

# --- Unpacking: UnPackArchive under Wine against 7-Zip's own console for Windows with one thread
# under the same Wine, and, for reference, the host's 7zz (which pays none of Wine's per-file
# costs); same archive.
UNPACK_EXE=$WIN/installer/util/archive/installer_util_archive_benchmark.exe
unpack_case() {  # NAME KIND AMOUNT
  local dir=$WORK/$1
  mkdir -p "$dir/content"
  make_content "$dir/content" "$2" "$3"
  (cd "$dir/content" && 7zz a -bd -bso0 -bsp0 -m0=LZMA2 -mf=off "$dir/archive.7z" .)
  rm -rf "$dir/content"
  UNPACK_DIR=$dir
  local -a seven_zr=()
  [ -z "$SEVEN_ZR_EXE" ] || seven_zr=("7zr.exe x -mmt1 (Wine)" unpack_clear_7zr
    "wine $SEVEN_ZR_EXE x -mmt1 -y -bd -bso0 -bsp0 -o$(winpath "$dir/by7zr") $(winpath "$dir/archive.7z")")
  compare "unpack $1 ($(numfmt --to=si --suffix=B "$(stat -c %s "$dir/archive.7z")") archive)" unpack_same \
    unpack_clear_ours "wine $UNPACK_EXE Z:$dir/archive.7z Z:$dir/ours" "${seven_zr[@]}" \
    "7zz x -mmt1 (host)" unpack_clear_7zz "7zz x -mmt1 -bd -bso0 -bsp0 -o$dir/by7zz $dir/archive.7z"
  rm -rf "$dir"
}
unpack_clear_ours() { rm -rf "$UNPACK_DIR/ours"; }
unpack_clear_7zr() { rm -rf "$UNPACK_DIR/by7zr"; }
unpack_clear_7zz() { rm -rf "$UNPACK_DIR/by7zz"; }
unpack_same() {
  diff -r -q "$UNPACK_DIR/by7zz" "$UNPACK_DIR/ours" >&2 &&
    { [ -z "$SEVEN_ZR_EXE" ] || diff -r -q "$UNPACK_DIR/by7zr" "$UNPACK_DIR/ours" >&2; }
}

# --- bsdiff-style patches: our applier against bspatch, each on its own patch of the same files.
BSDIFF_EXE=$HOST/varnick/bsdiff/varnick_bsdiff_benchmark
bsdiff_case() {  # MEGABYTES
  local dir=$WORK/bsdiff
  mkdir -p "$dir"
  "$BSDIFF_EXE" make "$dir" "$1"
  bsdiff "$dir/old" "$dir/new" "$dir/patch.bsdiff"
  BSDIFF_DIR=$dir
  compare "bsdiff-style apply, $1 MB" bsdiff_same \
    : "$BSDIFF_EXE apply $dir/old $dir/patch.mbdiff $dir/out.mbdiff" \
    "bspatch, own patch" : "bspatch $dir/old $dir/out.bsdiff $dir/patch.bsdiff"
  rm -rf "$dir"
}
bsdiff_same() { cmp "$BSDIFF_DIR/new" "$BSDIFF_DIR/out.mbdiff" && cmp "$BSDIFF_DIR/new" "$BSDIFF_DIR/out.bsdiff"; }

# --- Varnick: an apply under Wine against copying the old file there with cmd's copy, which is
# the least any apply must do (read the old file, write a new one of about its size).
VARNICK_EXE=$WIN/varnick/varnick_apply_benchmark.exe
varnick_case() {  # MEGABYTES EQUIVALENCES
  local dir=$WORK/varnick
  mkdir -p "$dir"
  wine "$VARNICK_EXE" make "$(winpath "$dir")" "$1" "$2" </dev/null
  VARNICK_DIR=$dir
  compare "Varnick apply, $1 MB, $2 equivalences" varnick_same \
    varnick_clear_ours "wine $VARNICK_EXE apply $(winpath "$dir/old") $(winpath "$dir/patch") $(winpath "$dir/out")" \
    "wine cmd /c copy" varnick_clear_copy "wine cmd /c copy /b /y $(winpath "$dir/old") $(winpath "$dir/copy")"
  rm -rf "$dir"
}
varnick_clear_ours() { rm -f "$VARNICK_DIR/out"; }
varnick_clear_copy() { rm -f "$VARNICK_DIR/copy"; }
varnick_same() { cmp "$VARNICK_DIR/new" "$VARNICK_DIR/out" && cmp "$VARNICK_DIR/old" "$VARNICK_DIR/copy"; }

# --- CRX3: the whole check under Wine against a plain SHA-256 of the same file.
CRX3_EXE=$WIN/installer/setup/crx3/installer_setup_crx3_benchmark.exe
crx3_case() {  # MEGABYTES
  local package=$WORK/package.crx
  wine "$CRX3_EXE" make "Z:$package" "$1" </dev/null
  compare "CRX3 check, $1 MB, 2 proofs" : \
    : "wine $CRX3_EXE verify Z:$package" "openssl dgst -sha256" : "openssl dgst -sha256 -out $WORK/digest $package"
  rm -f "$package" "$WORK/digest"
}

# --- Service watcher: a stopped test service heard on the owner's thread, against the bare
# notification on the registering thread. The tray reacts through this road: the goal is a median
# under 50 ms, reported like the goals below (a quick run does not judge it).
WATCHER_EXE=$WIN/vpn/common/vpn_common_service_watcher_benchmark.exe
TEST_SERVICE_EXE=$WIN/kit/testing/kit_testing_test_service.exe
watcher_case() {  # RUNS
  local times
  if ! times=$(wine "$WATCHER_EXE" "Z:$TEST_SERVICE_EXE" "$1" </dev/null); then
    FAILED=1; ROWS+=("service stop to the owner's callback|bare notification|FAILED|||"); return
  fi
  ROWS+=("$(python3 - "$times" "$QUICK" <<'PY'
import sys
ours, bare = map(float, sys.argv[1].split())
verdict = "" if ours < 50 or sys.argv[2] == "1" else " goal of 50 ms missed"
print(f"service stop to the owner's callback|bare notification|{ours / max(bare, 0.01):.2f}x "
      f"({ours:.1f} ms vs {bare:.1f} ms, median){verdict}|||")
PY
)")
}

# --- The WireGuard road: EnableVpn2 to the tunnel service RUNNING and DisableVpn to the service
# gone (the manager running; the cold connect, with COM starting the manager, reported too),
# against a bare start of the test service to RUNNING in the same run; the test composition plays
# both services. Goals: connect and disconnect each under 1 s; in a full run, 100 cycles grow the
# manager service's private bytes by less than 1 MB (under Wine, which reports no private bytes of
# another process, its working set); a quick run makes one cycle, judged by nothing.
ROAD_EXE=$WIN/vpn/tunnelkeep/e2e/vpn_tunnelkeep_road_benchmark.exe
road_case() {  # CYCLES [--memory]
  local times
  if ! times=$(wine "$ROAD_EXE" "$(winpath "$COMPOSITION_EXE")" "Z:$TEST_SERVICE_EXE" "$@" </dev/null); then
    FAILED=1; ROWS+=("EnableVpn2 to the tunnel service RUNNING|bare service start|FAILED|||"); return
  fi
  while IFS= read -r row; do ROWS+=("$row"); done < <(python3 - "$times" "$QUICK" <<'PY'
import sys
values = list(map(float, sys.argv[1].split()))
connect, disconnect, bare, cold = values[:4]
judged = sys.argv[2] != "1"
def row(name, ours, goal=True):
    verdict = " goal of 1 s missed" if goal and judged and ours >= 1000 else ""
    return (f"{name}|bare service start|{ours / max(bare, 0.01):.2f}x "
            f"({ours:.0f} ms vs {bare:.0f} ms, median){verdict}|||")
print(row("EnableVpn2 to the tunnel service RUNNING", connect))
print(row("DisableVpn to the tunnel service gone", disconnect))
print(row("cold EnableVpn2 (manager stopped) to RUNNING", cold, goal=False))
if len(values) > 4:
    verdict = " goal of 1 MB missed" if values[4] >= 1024 else ""
    print(f"manager memory over 100 cycles|none|grew {values[4]:.0f} KiB{verdict}|||")
PY
)
}

# --- The install run: a user-level first install by setup.exe under Wine from the payload beside
# it, in a prefix of its own with a warm persistent server (the runner reports setup's peak working
# set), against the least the same install takes: 7-Zip's console with one thread unpacks the
# payload, then the inner archive, and xcopy copies the tree into place, all under the same Wine
# prefix; and, for reference, the same on the host with 7zz and cp.
SETUP_EXE=$WIN/installer/setup/entry/setup.exe
RUNNER_EXE=$WIN/installer/setup/demo/runner.exe
REPORT_EXE=$WIN/installer/setup/demo/install_report.exe
STAND_IN_EXE=$WIN/installer/setup/testing/stand_in_browser.exe
PAYLOAD_SCRIPT=$ROOT/installer/setup/testing/make_sample_payload.py
INSTALL_PEAKS=()
install_case() {  # MEGABYTES
  local dir=$WORK/install run_prefix=$WINEPREFIX version user report
  rm -rf "$dir"; mkdir -p "$dir"
  version=$(sed -n 2p "$WIN/installer/setup/demo/demo_args")
  python3 "$PAYLOAD_SCRIPT" --stand-in "$STAND_IN_EXE" --version "$version" --size-mb "$1" \
    "$dir/payload"
  export WINEPREFIX=$dir/prefix
  cp -a "$("$ROOT/tools/wine-prefix.sh")" "$WINEPREFIX"
  # Kept between the runs; should this script die, it ends a minute after its last program.
  wineserver -p60
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
  user=$(basename "$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)")
  cp "$SETUP_EXE" "$dir/payload/tresk.packed.7z" "$WINEPREFIX/drive_c/users/$user/Downloads/"
  # Where the install goes and the key that makes the next run a first install again, as the
  # product names them.
  report=$(wine "$REPORT_EXE" </dev/null 2>/dev/null)
  INSTALL_APP=$(sed -nE 's/^  application directory = [Cc]:(.*)$/\1/p' <<<"$report" | tr '\\' /)
  INSTALL_APP=$WINEPREFIX/drive_c$INSTALL_APP
  INSTALL_CLIENTS=$(sed -nE 's/^\[Clients\] (.*) \(32-bit\)$/\1/p' <<<"$report")
  INSTALL_DIR=$dir
  cat > "$dir/setup_install.sh" <<SCRIPT
set -e
out=\$(wine "$RUNNER_EXE" 'C:\\users\\$user\\Downloads\\setup.exe' </dev/null)
echo "\$out"
grep -q '^exit code: 0 ' <<<"\$out"
SCRIPT
  cat > "$dir/7zr_install.sh" <<SCRIPT
set -e
wine "$SEVEN_ZR_EXE" x -mmt1 -y -bd -bso0 -bsp0 -o'C:\\y7zr\\unpack' 'C:\\users\\$user\\Downloads\\tresk.packed.7z'
wine "$SEVEN_ZR_EXE" x -mmt1 -y -bd -bso0 -bsp0 -o'C:\\y7zr\\unpack' 'C:\\y7zr\\unpack\\tresk.7z'
wine cmd /c xcopy /e /i /q /y 'C:\\y7zr\\unpack\\Tresk-bin' 'C:\\y7zr\\target'
SCRIPT
  cat > "$dir/host_install.sh" <<SCRIPT
set -e
7zz x -mmt1 -bd -bso0 -bsp0 -o"$dir/host/unpack" "$dir/payload/tresk.packed.7z"
7zz x -mmt1 -bd -bso0 -bsp0 -o"$dir/host/unpack" "$dir/host/unpack/tresk.7z"
cp -a "$dir/host/unpack/Tresk-bin" "$dir/host/target"
SCRIPT
  # The first install warms the server and the page cache.
  install_clear_ours; bash "$dir/setup_install.sh" >/dev/null
  local -a seven_zr=()
  [ -z "$SEVEN_ZR_EXE" ] || seven_zr=("7zr.exe x -mmt1 twice, xcopy (Wine)" install_clear_7zr
                                       "bash $dir/7zr_install.sh")
  compare "install, $1 MB payload (user level, setup.exe)" install_same \
    install_clear_ours "bash $dir/setup_install.sh" "${seven_zr[@]}" \
    "7zz x -mmt1 twice, cp -a (host)" install_clear_host "bash $dir/host_install.sh"
  # The goal is judged against the first yardstick.
  [ "$(wc -l < "$WORK/y0.times")" -eq "$RUNS" ] &&
  INSTALL_PEAKS+=("$1 $(sort -n -k2 "$WORK/a.times" | tail -1 | cut -d' ' -f2) $(python3 - "$WORK/a.times" "$WORK/y0.times" <<'PY'
import statistics, sys
read = lambda p: [float(l.split()[0]) for l in open(p) if l.strip()]
print(f"{statistics.median(a / max(b, 0.005) for a, b in zip(read(sys.argv[1]), read(sys.argv[2]))):.2f}")
PY
) $(7zz l -slt "$dir/payload/tresk.7z" | sed -nE 's/^Method = .*LZMA2?:([0-9]+[a-z]?).*/\1/p' | head -1)")
  wineserver -k; wineserver -w
  export WINEPREFIX=$run_prefix
  rm -rf "$dir"
}
install_clear_ours() {
  rm -rf "$INSTALL_APP"
  wine reg delete "$INSTALL_CLIENTS" /f </dev/null >/dev/null 2>&1 || true
}
install_clear_7zr() { rm -rf "$WINEPREFIX/drive_c/y7zr"; }
install_clear_host() { rm -rf "$INSTALL_DIR/host"; mkdir -p "$INSTALL_DIR/host"; }
# The browser and its version directory were installed as the payload holds them (setup adds
# files of its own there).
install_same() {
  install_same_as "$INSTALL_DIR/host/target" &&
    { [ -z "$SEVEN_ZR_EXE" ] || install_same_as "$WINEPREFIX/drive_c/y7zr/target"; }
}
install_same_as() {  # TREE
  local version out rc=0
  version=$(sed -n 2p "$WIN/installer/setup/demo/demo_args")
  cmp "$1/kestrav.exe" "$INSTALL_APP/kestrav.exe" >&2 || return 1
  out=$(diff -r -q "$1/$version" "$INSTALL_APP/$version" 2>&1) || rc=$?
  [ $rc -le 1 ] || { echo "$out" >&2; return 1; }
  out=$(grep -v "^Only in $INSTALL_APP" <<<"$out" || true)
  [ -z "$out" ] || { echo "$out" >&2; return 1; }
}
# Goals: setup at most 1.3 times the first yardstick's work; its peak at most 64 MB above the dictionary of
# the inner archive's decoder, for every payload size (so flat in the payload's size).
install_goal() {
  local line size peak ratio dict verdict=0 text=""
  for line in "${INSTALL_PEAKS[@]}"; do
    read -r size peak ratio dict <<<"$line"
    dict=$(python3 -c "import sys; d = sys.argv[1]; print((1 << int(d)) >> 10 if d.isdigit() else int(d[:-1]) << {'k': 0, 'm': 10, 'g': 20}[d[-1]])" "${dict:-24}")
    text+="    $size MB payload: ${ratio}x, peak $((peak / 1024)) MB, dictionary $((dict / 1024)) MB"$'\n'
    if [ "$(python3 -c "print(int($ratio <= 1.3))")" != 1 ] || [ "$peak" -gt $((dict + 64 * 1024)) ]; then
      verdict=2
    fi
  done
  if [ $QUICK -eq 1 ]; then GOALS+=("  install run: runs (small size, not judged)" "${text%$'\n'}"); return; fi
  GOALS+=("  install run: setup at most 1.3x $([ -n "$SEVEN_ZR_EXE" ] && echo "7zr.exe twice and xcopy under Wine" || echo "the host"), peak at most dictionary + 64 MB: $([ $verdict -eq 0 ] && echo "goal met" || echo "goal missed")" "${text%$'\n'}")
}

# --- Goals without a yardstick: each program measures itself and says how it stands against its
# goal (exit 0 met, 2 missed, anything else a failure). A missed goal is reported, not failed: the
# machines are shared. A quick run checks only that the programs work.
DISASSEMBLER_EXE=$HOST/varnick/varnick_disassembler_benchmark
TASK_LOOP_EXE=$WIN/kit/task/kit_task_benchmark.exe
WRITE_RESOURCE_EXE=$WIN/installer/launchling/installer_launchling_write_benchmark.exe
LAUNCH_EXE=$WIN/installer/launchling/installer_launchling_launch_benchmark.exe
NOTIFIER_EXE=$WIN/vpn/tunnelkeep/vpn_tunnelkeep_notifier_benchmark.exe
CONNECT_EXE=$WIN/vpn/tunnelkeep/vpn_tunnelkeep_connect_benchmark.exe
COMPOSITION_EXE=$WIN/vpn/tunnelkeep/testing/tunnelkeep.exe
MANAGER_EXE=$WIN/vpn/tunnelkeep/e2e/vpn_tunnelkeep_manager_benchmark.exe
GUARD_START_EXE=$WIN/vpn/netwarden/vpn_netwarden_guard_start_benchmark.exe
NETWARDEN_COMPOSITION_EXE=$WIN/vpn/netwarden/testing/netwarden.exe
TUNNELKEEP_EXE=$WIN/vpn/tunnelkeep/tunnelkeep.exe
STATUS_TRAY_EXE=$WIN/vpn/tunnelkeep/status_tray/vpn_tunnelkeep_status_tray_benchmark.exe
GOALS=()
goal() {  # NAME COMMAND...
  local name=$1 rc=0 verdict; shift
  "$@" </dev/null >"$WORK/goal.log" 2>&1 || rc=$?
  case $rc in
    0 | 2)
      if [ $QUICK -eq 1 ]; then verdict="runs (small size, not judged)"
      elif [ $rc -eq 0 ]; then verdict="goal met"
      else verdict="goal missed"; fi ;;
    *) verdict="FAILED (exit $rc)"; FAILED=1 ;;
  esac
  GOALS+=("  $name: $verdict" "$(sed 's/^/    /' "$WORK/goal.log")")
}

for exe in "$UNPACK_EXE" "$BSDIFF_EXE" "$VARNICK_EXE" "$CRX3_EXE" "$WATCHER_EXE" "$TEST_SERVICE_EXE" \
           "$DISASSEMBLER_EXE" "$TASK_LOOP_EXE" "$WRITE_RESOURCE_EXE" "$LAUNCH_EXE" "$SETUP_EXE" \
           "$RUNNER_EXE" "$REPORT_EXE" "$STAND_IN_EXE" "$NOTIFIER_EXE" "$CONNECT_EXE" "$COMPOSITION_EXE" \
           "$MANAGER_EXE" "$TUNNELKEEP_EXE" "$GUARD_START_EXE" "$NETWARDEN_COMPOSITION_EXE" "$ROAD_EXE"; do
  [ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
done
# Warm the page cache of Wine and the programs before anything is timed.
wine "$UNPACK_EXE" </dev/null >/dev/null 2>&1 || true
[ -z "$SEVEN_ZR_EXE" ] || wine "$SEVEN_ZR_EXE" </dev/null >/dev/null 2>&1 || true
if wanted unpack; then
  unpack_case "mixed" mixed "$(size 100 2)"
  unpack_case "small-files" small "$(size 10000 100)"
  if [ $QUICK -eq 0 ]; then
    # Peak memory should stay flat across archive and file sizes.
    unpack_case "mixed-25MB" mixed 25
    unpack_case "single-150MB-file" single 150
  fi
fi
! wanted bsdiff || bsdiff_case "$(size 50 1)"
! wanted varnick || varnick_case "$(size 50 1)" "$(size 550 20)"
! wanted crx3 || crx3_case "$(size 200 2)"
! wanted watcher || watcher_case "$(size 21 3)"
if wanted road; then
  if [ $QUICK -eq 1 ]; then road_case 1; else road_case 100 --memory; fi
fi
if wanted install; then
  install_case "$(size 50 2)"
  [ $QUICK -eq 1 ] || install_case 150
  install_goal
fi
if wanted goals; then
  QUICK_FLAG=$([ $QUICK -eq 1 ] && echo --quick || true)
  goal "Varnick rel32 detectors, 64 MB of ELF code each" "$DISASSEMBLER_EXE" $QUICK_FLAG
  goal "task loop under Wine: 4 x 100,000 posted tasks, idle latency, rest" \
    wine "$TASK_LOOP_EXE" $QUICK_FLAG
  goal "launchling writes a 64 MB setup resource: peak private bytes over a 1 MB one" \
    wine "$WRITE_RESOURCE_EXE"
  # Its images (20 MB and 200 MB of payload) are built for a full run only.
  [ $QUICK -eq 1 ] || cmake --build "$WIN" --target installer_launchling_launch_bench_images >/dev/null
  goal "launchling with a 200 MB payload: start of setup under 1 s, private bytes as with 20 MB" \
    wine "$LAUNCH_EXE" $QUICK_FLAG
  # Started in every session on each connect, so it must be quick; the test composition stands in
  # for the shipped program with its toasts faked (Wine has none).
  goal "tunnelkeep's notifier under Wine, process start to exit: median under 300 ms" \
    wine "$NOTIFIER_EXE" "$(winpath "$COMPOSITION_EXE")" $QUICK_FLAG
  # The browser's calls: the service registered as setup does, started by the creation.
  goal "tunnelkeep's manager under Wine: creation (service stopped, running), DisableVpn round trip median under 20 ms" \
    wine "$MANAGER_EXE" "$(winpath "$TUNNELKEEP_EXE")" $QUICK_FLAG
  # Everything before the tunnel library's call must fit the service manager's start timeout,
  # within the connect's budget of 1 s; the test composition fakes the filtering platform.
  goal "tunnelkeep's connect with split routes under Wine, start to the library's call: median under 200 ms" \
    wine "$CONNECT_EXE" "$(winpath "$COMPOSITION_EXE")" $QUICK_FLAG
  # DNS can leak until the filters are in: netwarden started by the service manager for an entry
  # already connected; the test composition fakes RAS and the filtering platform.
  goal "netwarden under Wine, service start to the four DNS filters: median under 300 ms" \
    wine "$GUARD_START_EXE" "$(winpath "$NETWARDEN_COMPOSITION_EXE")" $QUICK_FLAG
  # Shown in every user's session for the whole session; its reaction to a stopped service is the
  # service-watcher row above.
  goal "tunnelkeep's status tray under Wine: private bytes once shown, under 8 MB above a bare window of ours" \
    wine "$STATUS_TRAY_EXE" "$(winpath "$TUNNELKEEP_EXE")"
fi

printf '%s\n' "work|yardstick|median time ratio|median CPU ratio|peak ours|peak yardstick" "${ROWS[@]}" | python3 -c '
import sys
rows = [line.rstrip("\n").split("|") for line in sys.stdin]
widths = [max(len(row[i]) for row in rows if i < len(row)) for i in range(len(rows[0]))]
for row in rows:
    print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())'
printf '\n%s\n' "goals:"
printf '%s\n' "${GOALS[@]}"
exit $FAILED
