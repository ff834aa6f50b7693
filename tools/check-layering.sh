#!/usr/bin/env bash
# Fails when a folder includes a header of ours that the table in docs/architecture.md does not let
# it include, when production code includes test support from a `testing/` folder, or when the
# includes of production code between the table's folders run in a cycle.
#
# A file belongs to the deepest folder in the table that holds it; so does an included header. A
# folder may always include itself; `name` in the "may include" column allows that folder, and
# `name/*` allows it and every folder below it. Only `#include "..."` lines whose first path part is
# one of the table's top folders are ours; the rest (abseil, GoogleTest, the LZMA SDK) is not checked.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
TABLE=docs/architecture.md

# The first table whose header reads "| folder | ... | may include |": one folder per row.
rows=$(awk '
  /^\| *folder *\|.*\| *may include *\|$/ { in_table = 1; next }
  in_table && /^\|[- |]*\|$/ { next }
  in_table && /^\|/ { print; next }
  in_table { exit }' "$TABLE")
[ -n "$rows" ] || { echo "check-layering: no \"| folder | ... | may include |\" table in $TABLE" >&2; exit 1; }

# Rows become "folder<TAB>pattern pattern ...".
rules=$(awk -F'|' '{
  folder = $2; gsub(/[` ]/, "", folder)
  allowed = $(NF - 1); out = ""
  while (match(allowed, /`[^`]+`/)) {
    out = out " " substr(allowed, RSTART + 1, RLENGTH - 2); allowed = substr(allowed, RSTART + RLENGTH)
  }
  print folder "\t" out
}' <<<"$rows")

# Tracked files and new ones not yet added (but not ignored ones).
SOURCES=(-- '*.h' '*.cc' '*.h.in' ':!third_party')
git grep -n --untracked -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${SOURCES[@]}" |
  awk -v rules="$rules" -v files="$(git ls-files --cached --others --exclude-standard "${SOURCES[@]}")" '
function dir_of(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
# The deepest folder of the table that holds `dir`, or "" when none does.
function owner(dir,   d) {
  for (d = dir; d != ""; d = dir_of(d)) if (d in allowed) return d
  return ""
}
function permits(pattern, folder,   base) {
  if (pattern ~ /\/\*$/) {
    base = substr(pattern, 1, length(pattern) - 2)
    return folder == base || index(folder, base "/") == 1
  }
  return folder == pattern
}
# Test code: tests, fuzzers, benchmarks, fuzz seed writers and anything in a testing/ or e2e/ folder.
function is_test_code(path) {
  return path ~ /(^|\/)(testing|e2e)\// || path ~ /_(test|fuzzer|benchmark)\.(cc|h)$/ || path ~ /_fuzz_seeds\.cc$/
}
function fail(msg) { print "check-layering: " msg > "/dev/stderr"; bad = 1 }
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; i++) {
    split(lines[i], f, "\t")
    allowed[f[1]] = f[2]
    top = f[1]; sub(/\/.*/, "", top); ours[top] = 1
  }
  for (folder in allowed) {
    m = split(allowed[folder], pats, " ")
    for (j = 1; j <= m; j++) {
      hit = 0
      for (other in allowed) if (permits(pats[j], other)) hit = 1
      if (!hit) fail("the row of `" folder "` allows `" pats[j] "`, which names no folder in the table")
    }
  }
  # Every file of ours sits in a folder of the table.
  n = split(files, paths, "\n")
  for (i = 1; i <= n; i++) {
    if (paths[i] !~ /\//) continue
    top = paths[i]; sub(/\/.*/, "", top)
    if (top == "tools" || top == "cmake") continue
    if (owner(dir_of(paths[i])) == "") fail(paths[i] ": its folder has no row in the table of docs/architecture.md")
  }
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
  header = rest; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
  top = header; sub(/\/.*/, "", top)
  if (!(top in ours) || header !~ /\//) next
  from = owner(dir_of(file)); to = owner(dir_of(header))
  if (from == "") next  # reported above
  if (to == "") { fail(file ":" line ": " header " is in no folder of the table"); next }
  if (header ~ /(^|\/)testing\// && !is_test_code(file))
    fail(file ":" line ": production code includes test support " header)
  if (to == from) next
  if (!is_test_code(file) && !((from, to) in edge)) { edge[from, to] = file ":" line; out[from] = out[from] " " to }
  m = split(allowed[from], pats, " "); ok = 0
  for (j = 1; j <= m; j++) if (permits(pats[j], to)) ok = 1
  if (!ok) fail(file ":" line ": `" from "` may not include " header " (`" to "`); see docs/architecture.md")
}
# Depth first over the production includes between folders; `seen` is 1 while a folder is on the
# path and 2 once all it reaches is done. The first cycle found is reported with an include of
# each step.
function visit(folder,   n, i, next_folders, to, k, text) {
  seen[folder] = 1; path[++depth] = folder
  n = split(out[folder], next_folders, " ")
  for (i = 1; i <= n && !cycle_found; i++) {
    to = next_folders[i]
    if (seen[to] == 1) {
      cycle_found = 1; path[depth + 1] = to
      for (k = depth; path[k] != to; k--) {}
      for (text = "include cycle:"; k <= depth; k++)
        text = text "\n  " path[k] " -> " path[k + 1] " (" edge[path[k], path[k + 1]] ")"
      fail(text)
    } else if (seen[to] == 0) visit(to)
  }
  depth--; seen[folder] = 2
}
END {
  # A forbidden include is reported as such; only a cycle the table allows is reported as a cycle.
  if (!bad) for (folder in out) if (seen[folder] == 0 && !cycle_found) visit(folder)
  exit bad
}'
