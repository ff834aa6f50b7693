# The end-to-end suite's shared steps, sourced by e2e_test.sh: a throwaway Wine prefix of the
# entry's own with a persistent server, the one place programs are run and their full exit code
# read, and readers of registry values, files and shortcuts.
#
# Expects from the configuration: SETUP, SNAPSHOT, RUNNER, TEMPLATE_SCRIPT, the versions V1 to V3,
# SCRATCH (the entry's own scratch folder) and GOLDEN_DIR (the expected machine states).

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "== $*"; }

# The Windows form of a host path (Wine maps the host's root to Z:).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
# The host form of a path on the prefix's drive C:.
hostpath() {
  local p=${1#[Cc]:}
  printf '%s/drive_c%s' "$WINEPREFIX" "${p//\\//}"
}

start_prefix() {
  local template
  template=$("$TEMPLATE_SCRIPT")
  export WINEPREFIX=$SCRATCH/prefix WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  [ -n "${DISPLAY:-}" ] || fail "no display: setup starts the browser as the desktop's user"
  rm -rf "$SCRATCH"; mkdir -p "$SCRATCH"
  cp -a "$template" "$WINEPREFIX"
  trap stop_prefix EXIT
  start_server
  # Wine writes its console settings when a program first gets a console of its own (the
  # stand-in browser does): written here, they are part of every starting state.
  wine start /min /wait cmd.exe /c exit </dev/null >/dev/null 2>&1
  wait_until "Wine's console settings are written" key_exists HKCU Console
}
# Debian's Wine, started with address randomization, now and then finds the shared user data
# page taken and ends at once without a word (see tools/wine-test); the programs it starts
# inherit the setting.
wine() { setarch "$(uname -m)" -R wine "$@"; }

start_server() {
  # The server outlives the programs by a minute only, so that an entry ended from outside
  # leaves nothing running for long.
  wineserver -p60
  # Started here, Wine's background processes do not hold the caller's output open.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
  # The desktop process lives as long as a window does; setup starts the browser with the token
  # of the desktop's user. The window ends with this script, whatever ends it.
  setpriv --pdeathsig KILL -- setarch "$(uname -m)" -R wine notepad.exe \
    </dev/null >/dev/null 2>&1 &
}
stop_prefix() {
  wineserver -k 2>/dev/null || true
  rm -rf "$SCRATCH"
}
# The server goes down with every process, as at a reboot, and the pending operations are
# carried out at its next start.
restart_server() {
  wineserver -k; wineserver -w
  start_server
}
# The whole prefix kept aside and put back, for a run that must start again from one state.
save_prefix() {
  wineserver -k; wineserver -w
  rm -rf "$SCRATCH/saved"; cp -a "$WINEPREFIX" "$SCRATCH/saved"
  start_server
}
restore_prefix() {
  wineserver -k; wineserver -w
  rm -rf "$WINEPREFIX"; cp -a "$SCRATCH/saved" "$WINEPREFIX"
  start_server
}

# Runs a Windows command line and sets EXIT to its whole exit code, as the runner of the
# demonstration room reports it (the host sees only the low byte); its output is in
# $SCRATCH/run.log.
run_program() {
  local log=$SCRATCH/run.log rc=0
  wine "$RUNNER" "$@" </dev/null >"$log" 2>&1 || rc=$?
  [ $rc -eq 0 ] || { cat "$log" >&2; fail "the runner could not run $1 ($rc)"; }
  EXIT=$(tr -d '\r' <"$log" | sed -n 's/^exit code: \([0-9]*\).*/\1/p' | head -1)
  [ -n "$EXIT" ] || { cat "$log" >&2; fail "the runner printed no exit code"; }
}
# The same for a command line stored as text (an uninstall or rename command), run exactly as
# it is written; in the Windows directory given second, when there is one, as from a console
# there.
run_stored_command() {
  local file=$SCRATCH/command.txt
  printf '%s' "$1" >"$file"
  if [ -n "${2:-}" ]; then
    run_program "--current-directory=$2" "--command-file=$(winpath "$file")"
  else
    run_program "--command-file=$(winpath "$file")"
  fi
}
expect_exit() {
  [ "$EXIT" = "$1" ] || { cat "$SCRATCH/run.log" >&2; fail "$2: exit code $EXIT, not $1"; }
}

# reg_value <HKCU|HKLM> <key> <name> [32|64]: the value's data as `reg query` prints it (a DWORD
# in decimal); fails when it is missing. reg_missing: true when the value is not there.
reg_query() {
  wine reg query "$1\\$2" /v "$3" "/reg:${4:-64}" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^    $3    REG_[A-Z_]*    //p"
}
reg_value() {
  local data
  data=$(reg_query "$@")
  [ -n "$data" ] || wine reg query "$1\\$2" /v "$3" "/reg:${4:-64}" </dev/null >/dev/null 2>&1 ||
    fail "no value $1\\$2 [$3]"
  case $data in 0x*) echo $((data)) ;; *) echo "$data" ;; esac
}
reg_missing() { ! wine reg query "$1\\$2" /v "$3" "/reg:${4:-64}" </dev/null >/dev/null 2>&1; }
key_exists() { wine reg query "$1\\$2" "/reg:${3:-64}" </dev/null >/dev/null 2>&1; }
expect_value() {  # <expected> <root> <key> <name> [view]
  local expected=$1; shift
  local actual
  actual=$(reg_value "$@")
  [ "$actual" = "$expected" ] || fail "$1\\$2 [$3] is \"$actual\", not \"$expected\""
}

# Loads what the scripts look for at a level: CLIENT_STATE, CLIENTS, UNINSTALL, ACTIVE_SETUP,
# TARGET (Windows form), TARGET_HOST, ELEVATION_SERVICE, WIREGUARD_SERVICE, HELPER_SERVICE (the
# VPN services), LOG_HOST (setup's log) and ROOT (the updater keys' root).
load_names() {
  local line
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      client_state=*) CLIENT_STATE=${line#*=} ;;
      clients=*) CLIENTS=${line#*=} ;;
      uninstall=*) UNINSTALL=${line#*=} ;;
      active_setup=*) ACTIVE_SETUP=${line#*=} ;;
      target=*) TARGET=${line#*=} ;;
      elevation_service=*) ELEVATION_SERVICE=${line#*=} ;;
      wireguard_service=*) WIREGUARD_SERVICE=${line#*=} ;;
      helper_service=*) HELPER_SERVICE=${line#*=} ;;
      log=*) LOG_HOST=$(hostpath "${line#*=}") ;;
    esac
  done < <(wine "$SNAPSHOT" names "$1" </dev/null)
  TARGET_HOST=$(hostpath "$TARGET")
  if [ "$1" = system ]; then ROOT=HKLM; else ROOT=HKCU; fi
}

take_snapshot() { wine "$SNAPSHOT" take "$(winpath "$SCRATCH/$1.txt")" </dev/null || fail "no snapshot"; }
# compare_snapshots <before> <after> <table>: fails with the lines that differ.
compare_snapshots() {
  local rc=0
  wine "$SNAPSHOT" compare "$(winpath "$SCRATCH/$1.txt")" "$(winpath "$SCRATCH/$2.txt")" "$3" \
    </dev/null >"$SCRATCH/compare.log" 2>&1 || rc=$?
  [ $rc -eq 0 ] || { tr -d '\r' <"$SCRATCH/compare.log" >&2; fail "$4"; }
}
# expect_machine_state <name>: takes the snapshot <name> and demands that the machine's state since
# the snapshot "pristine", in its fixed form, is the one kept in golden/<name>.txt; fails with the
# lines that differ ("-" expected, "+" found). After a change that alters the state on purpose, a
# developer runs the entries with KESTRAV_E2E_WRITE_GOLDEN=1 to write the files anew and reviews
# their diff before committing it; a CI run never writes them.
expect_machine_state() {
  local state=$SCRATCH/$1.state golden=$GOLDEN_DIR/$1.txt
  take_snapshot "$1"
  wine "$SNAPSHOT" state "$(winpath "$SCRATCH/pristine.txt")" "$(winpath "$SCRATCH/$1.txt")" \
    "$V1" "$V2" "$V3" </dev/null | tr -d '\r' >"$state" || fail "no machine state $1"
  if [ "${KESTRAV_E2E_WRITE_GOLDEN:-}" = 1 ]; then
    [ -z "${CI:-}" ] || fail "a CI run never writes the expected machine states"
    cp "$state" "$golden"; note "wrote $golden"
    return 0
  fi
  [ -f "$golden" ] || fail "no expected machine state $golden"
  diff -u "$golden" "$state" >&2 || fail "the machine state $1 is not the expected one"
}
file_id() { wine "$SNAPSHOT" file-id "$1" </dev/null | tr -d '\r'; }
shortcut_target() { wine "$SNAPSHOT" shortcut "$1" </dev/null | tr -d '\r'; }

same_file() { cmp -s "$1" "$2" || fail "$3: $2 differs from $1"; }
# Waits for a condition that a background process brings about, however long it takes within
# a bound well beyond any normal run.
wait_until() {
  local what=$1 i; shift
  for i in $(seq 400); do
    if "$@"; then note "$what"; return 0; fi
    sleep 0.5
  done
  fail "never came: $what"
}
