#!/bin/sh
# Rebuilds the checked-in ELF fixtures: the program of ../pe/app_v1.c and
# app_v2.c for each machine (32-bit ARM once as ARM and once as Thumb2 code),
# linked as position-independent executables without a C library so that
# their data pointers carry relative relocations, and the hand-written files
# of every ARM and AArch64 branch form. The images are checked in so that the
# tests' expected offsets stay put and the build needs no cross compiler.
# Debian packages: gcc (x86_64-linux-gnu-gcc), gcc-i686-linux-gnu,
# gcc-arm-linux-gnueabihf and gcc-aarch64-linux-gnu.
set -eu
cd "$(dirname "$0")"
small_pages="-Wl,--build-id=none -Wl,-z,noseparate-code \
  -Wl,-z,max-page-size=0x100 -Wl,-z,common-page-size=0x100"
flags="-O1 -fno-inline -nostdlib -static-pie -fPIE -s \
  -fno-asynchronous-unwind-tables -Wl,-e,entry -Wl,--hash-style=gnu \
  -Wl,-z,norelro $small_pages"
for version in v1 v2; do
  source=../pe/app_$version.c
  x86_64-linux-gnu-gcc $flags $source -o app_${version}_x64
  i686-linux-gnu-gcc $flags $source -o app_${version}_x86
  arm-linux-gnueabihf-gcc $flags -marm $source -o app_${version}_arm
  arm-linux-gnueabihf-gcc $flags -mthumb $source -o app_${version}_thumb
  aarch64-linux-gnu-gcc $flags $source -o app_${version}_arm64
done
arm-linux-gnueabihf-gcc -nostdlib -static $small_pages branches_arm.s \
  -o branches_arm
aarch64-linux-gnu-gcc -nostdlib -static $small_pages branches_arm64.s \
  -o branches_arm64
