# Shared by the demonstration and the Wine tests of setup's install run (sourced, not run): a prefix
# of the caller's own with a persistent server, setup run from the user's Downloads folder through
# the runner, the install reporter's values, and a record of every check that failed.
#   Callers set BUILD (the Windows build folder) and SCRATCH (a folder of their own) first.

BUILD=$(cd "$BUILD" && pwd)
DEMO_DIR=$BUILD/installer/setup/demo
RUNNER=$DEMO_DIR/runner.exe
REPORTER=$DEMO_DIR/install_report.exe
SETUP_EXE=$BUILD/installer/setup/entry/setup.exe
MISSING=()

# Wine without address randomization, as tools/wine-test runs programs: a rare start otherwise ends
# at once with nothing said.
wine_run() { setarch "$(uname -m)" -R wine "$@"; }

# A copy of the template prefix with a persistent server and a desktop (setup starts the browser
# through the shell's desktop window), ended with the caller. The caller's display is used when
# it has one, else a virtual one of its own.
XVFB_PID=
start_prefix() {  # <wine-prefix.sh>
  local template display i
  template=$("$1")
  export WINEPREFIX=$SCRATCH/prefix WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  rm -rf "$WINEPREFIX"; mkdir -p "$SCRATCH"
  cp -a "$template" "$WINEPREFIX"
  trap stop_prefix EXIT
  if [ -z "${DISPLAY:-}" ]; then
    display=$((100 + RANDOM % 800))
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$display"
    for i in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  fi
  # Kept for the whole run; should the caller be killed, it ends two minutes after its last
  # program.
  wineserver -p120 </dev/null >/dev/null 2>&1
  # Started here, Wine's background processes do not hold the caller's output open; a window
  # kept open keeps the desktop for the run.
  wine_run cmd.exe /c exit </dev/null >/dev/null 2>&1
  wine_run start /min notepad.exe </dev/null >/dev/null 2>&1
  WIN_USER=$(basename "$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)")
  DOWNLOADS=$WINEPREFIX/drive_c/users/$WIN_USER/Downloads
  DOWNLOADS_WIN="C:\\users\\$WIN_USER\\Downloads"
  mkdir -p "$DOWNLOADS"
}
stop_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}

# A Windows path of the prefix's C: drive as a host path.
host_path() {  # <C:\...>
  local rest=${1#[Cc]:}
  rest=${rest//\\//}
  echo "$WINEPREFIX/drive_c$rest"
}

# A check that failed; the run goes on, and finish_checks names them all. The checks of report
# values name the step in $CONTEXT.
CONTEXT=
missing() { MISSING+=("$*"); echo "MISSING: $*"; }
finish_checks() {
  if [ ${#MISSING[@]} -eq 0 ]; then echo "all checks passed"; return 0; fi
  echo "${#MISSING[@]} check(s) failed:"
  printf '  %s\n' "${MISSING[@]}"
  return 1
}

# Runs a command line through the runner from the Downloads folder, as a user would; sets RUN_EXIT
# (the full 32-bit code, empty when it did not run) and RUN_PEAK_KIB, and prints the runner's lines.
run_windows() {  # <command line as one text>
  local out=$SCRATCH/runner.out rc=0
  printf '%s' "$1" > "$SCRATCH/command.txt"
  (cd "$DOWNLOADS" && wine_run "$RUNNER" "--command-file=Z:${SCRATCH//\//\\}\\command.txt") \
    </dev/null >"$out" 2>"$SCRATCH/runner.err" || rc=$?
  RUN_EXIT=$(sed -nE 's/^exit code: ([0-9]+) .*/\1/p' "$out")
  RUN_PEAK_KIB=$(sed -nE 's/^peak working set: ([0-9]+) KiB/\1/p' "$out")
  cat "$out"
  if [ $rc -ne 0 ] || [ -z "$RUN_EXIT" ]; then
    grep -v 'wine32\|multiarch\|dpkg --add-architecture\|apt-get install wine32' "$SCRATCH/runner.err" || true
  fi
}
expect_exit() {  # <expected> <what>
  [ "${RUN_EXIT:-}" = "$1" ] || missing "$2: exit code $1 (got ${RUN_EXIT:-none})"
}

# The reporter's text for a level ("user" or "system"), kept in $REPORT.
REPORT=
report() {  # <level> [more switches]
  local level=$1; shift
  local switches=()
  [ "$level" = system ] && switches+=(--system-level)
  REPORT=$(wine_run "$REPORTER" "${switches[@]}" "$@" </dev/null 2>/dev/null) || missing "the install reporter ran"
}
# The value <name> of section [<section>] of the last report, or nothing (status 1) when absent.
report_value() {  # <section> <name>
  awk -v section="[$1]" -v name="  $2 = " '
    index($0, "[") == 1 { inside = index($0, section " ") == 1 || $0 == section; next }
    inside && index($0, name) == 1 { print substr($0, length(name) + 1); found = 1; exit }
    END { exit !found }' <<<"$REPORT"
}
report_has_key() {  # <section>: the section exists and holds a value
  awk -v section="[$1]" '
    index($0, "[") == 1 { inside = index($0, section " ") == 1; next }
    inside && / = / { found = 1 }
    END { exit !found }' <<<"$REPORT"
}
# Both record what is missing and let the run go on.
need_value() {  # <section> <name> [expected substring]
  local value
  if ! value=$(report_value "$1" "$2"); then
    missing "${CONTEXT:+$CONTEXT: }$1 value \"$2\""
  elif [ $# -ge 3 ] && [[ "$value" != *"$3"* ]]; then
    missing "${CONTEXT:+$CONTEXT: }$1 value \"$2\" holding \"$3\" (it is \"$value\")"
  fi
  return 0
}
need_no_value() {  # <section> <name>
  local value
  if value=$(report_value "$1" "$2"); then
    missing "${CONTEXT:+$CONTEXT: }$1 value \"$2\" gone (it is \"$value\")"
  fi
}

# The application directory of the last report, as a host path.
app_dir() { host_path "$(report_value Install 'application directory')"; }

# Every file below a directory with its size, largest last.
print_tree() {  # <dir>
  if [ -d "$1" ]; then
    (cd "$1" && find . -type f -printf '%12s  %P\n' | sort -k2)
    echo "  ($(find "$1" -type f | wc -l) files, $(du -sb "$1" | cut -f1) bytes)"
  else
    echo "  (no such directory: $1)"
  fi
}

# The browser and its version directory installed as the payload's tree holds them (setup adds
# files of its own to that directory).
need_installed_tree() {  # <what> <app dir> <payload's Tresk-bin> <version>
  local out rc=0
  cmp -s "$3/kestrav.exe" "$2/kestrav.exe" || missing "$1: kestrav.exe as the payload holds it"
  out=$(diff -r -q "$3/$4" "$2/$4" 2>&1) || rc=$?
  out=$(grep -v "^Only in $2/$4" <<<"$out" || true)
  if [ $rc -gt 1 ] || [ -n "$out" ]; then
    missing "$1: the version directory $4 as the payload holds it ($(head -3 <<<"$out" | tr '\n' ' '))"
  fi
}
# The program of a command line (quoted or not) exists in the prefix.
need_program_of() {  # <what> <command line>
  local program=$2
  if [[ "$program" == \"* ]]; then program=${program#\"}; program=${program%%\"*}; else program=${program%% *}; fi
  need_file "$1" "$program"
}
need_file() {  # <what> <C:\... path>
  [ -f "$(host_path "$2")" ] || missing "$1: the file $2"
}

# The stand-in browser's records of its starts in the application directory.
stand_in_runs() {  # <app dir>
  cat "$1/stand_in_runs.txt" 2>/dev/null || true
}
# Waits up to 30 s for the stand-in to record a start whose command line holds <text>.
wait_for_start() {  # <app dir> <text>
  local i
  for i in $(seq 300); do
    grep -q -- "$2" "$1/stand_in_runs.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
