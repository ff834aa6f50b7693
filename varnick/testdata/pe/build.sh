#!/bin/sh
# Rebuilds the checked-in PE fixtures from their sources with the cross
# compilers that ./dev installs. The images are checked in rather than built by
# the test build so that the tests' expected offsets stay put when a compiler
# update changes code generation.
set -eu
cd "$(dirname "$0")"
flags="-O1 -fno-inline -nostdlib -s -Wl,--dynamicbase -Wl,--no-insert-timestamp"
x86_64-w64-mingw32-gcc $flags -Wl,-e,entry small.c -o small_x64.exe
i686-w64-mingw32-gcc $flags -fno-asynchronous-unwind-tables -Wl,-e,_entry \
  small.c -o small_x86.exe
for version in v1 v2; do
  x86_64-w64-mingw32-gcc $flags -fno-asynchronous-unwind-tables -Wl,-e,entry \
    app_$version.c -o app_${version}_x64.exe
  i686-w64-mingw32-gcc $flags -fno-asynchronous-unwind-tables -Wl,-e,_entry \
    app_$version.c -o app_${version}_x86.exe
done
