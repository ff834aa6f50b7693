#!/usr/bin/env bash
# Fails when a built Windows program imports anything but Windows system libraries. Wine ships
# stand-ins for some non-system DLLs (zlib1.dll), so a missing static link would pass every test.
set -euo pipefail
ALLOWED='kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|rpcrt4|ws2_32|iphlpapi|bcrypt|crypt32|msvcrt|ntdll|version|userenv|wtsapi32|rasapi32|fwpuclnt|dbghelp|comctl32|uxtheme|dwmapi|secur32|setupapi|wintrust|propsys|shcore|netapi32|combase|psapi|winhttp|wininet|urlmon|cabinet|dnsapi|powrprof|api-ms-win-[a-z0-9-]+'
bad=0
while IFS= read -r -d '' exe; do
  while read -r dll; do
    if ! grep -qxiE "($ALLOWED)\.dll" <<<"$dll"; then
      echo "check-imports: $exe imports $dll, which is not a Windows system library" >&2
      bad=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print $3}')
done < <(find "$1" -name '*.exe' -not -path '*/CMakeFiles/*' -print0)
exit $bad
