#!/usr/bin/env bash
# Fails when a built Windows program imports anything but Windows system libraries. Wine ships
# stand-ins for some non-system DLLs (zlib1.dll), so a missing static link would pass every test.
#   check-imports.sh [--only 'a|b|c'] <build folder or program>
# --only narrows the allowed libraries to the ones named (without ".dll").
set -euo pipefail
ALLOWED='kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|rpcrt4|ws2_32|iphlpapi|bcrypt|crypt32|msvcrt|ntdll|version|userenv|wtsapi32|rasapi32|fwpuclnt|dbghelp|comctl32|uxtheme|dwmapi|secur32|setupapi|wintrust|propsys|shcore|netapi32|combase|psapi|winhttp|wininet|urlmon|cabinet|dnsapi|powrprof|api-ms-win-[a-z0-9-]+'
ALLOWED_TEXT='a Windows system library'
if [ "${1:-}" = --only ]; then ALLOWED=$2; ALLOWED_TEXT="one of $2"; shift 2; fi
bad=0
while IFS= read -r -d '' exe; do
  while read -r dll; do
    if ! grep -qxiE "($ALLOWED)\.dll" <<<"$dll"; then
      echo "check-imports: $exe imports $dll, which is not $ALLOWED_TEXT" >&2
      bad=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print $3}')
done < <(find "$1" -name '*.exe' -not -path '*/CMakeFiles/*' -print0)
exit $bad
