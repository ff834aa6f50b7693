#!/bin/sh
# Rebuilds the checked-in ELF fixtures: the program of ../pe/app_v1.c and
# app_v2.c for each machine, linked as position-independent executables
# without a C library, so that their data pointers carry relative
# relocations. The images are checked in so that the tests' expected offsets
# stay put and the build needs no cross compiler. Debian packages: gcc
# (x86_64-linux-gnu-gcc) and gcc-i686-linux-gnu.
set -eu
cd "$(dirname "$0")"
flags="-O1 -fno-inline -nostdlib -static-pie -fPIE -s \
  -fno-asynchronous-unwind-tables -Wl,-e,entry -Wl,--build-id=none \
  -Wl,--hash-style=gnu -Wl,-z,norelro -Wl,-z,noseparate-code \
  -Wl,-z,max-page-size=0x100 -Wl,-z,common-page-size=0x100"
for version in v1 v2; do
  source=../pe/app_$version.c
  x86_64-linux-gnu-gcc $flags $source -o app_${version}_x64
  i686-linux-gnu-gcc $flags $source -o app_${version}_x86
done
