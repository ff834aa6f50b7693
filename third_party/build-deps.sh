#!/usr/bin/env bash
# Builds the pinned third-party libraries as static libraries, twice: for x86_64-w64-mingw32
# (into <prefix>/mingw) and for the build machine with clang (into <prefix>/host, used by the
# sanitizer and fuzzer configuration). The prefix is cached outside the clone, keyed by the
# pinned versions, the toolchain versions and the text of this script and its wrappers.
#
# stdout: the prefix path (only that); progress goes to stderr.
# env:    DEPS_CACHE_ROOT  cache folder (default /var/cache/kestrav-deps)
#         JOBS             parallel jobs (default: nproc)
#         DEPS_KEEP        how many cached prefixes to keep (default 3)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
CACHE_ROOT=${DEPS_CACHE_ROOT:-/var/cache/kestrav-deps}
JOBS=${JOBS:-$(nproc)}
KEEP=${DEPS_KEEP:-3}
# Debian 12 source packages, exact versions (source-name=version).
PINS=(
  re2=20220601+dfsg-1
  abseil=20220623.1-1+deb12u2
  protobuf=3.21.12-3+deb12u1
  android-platform-external-boringssl=13.0.0+r24-2
  7zip=22.01+really26.02+dfsg-0+deb12u1
  googletest=1.12.1-0.2
)

log() { echo "[deps] $*" >&2; }

# Generated .pb.h files only compile against the runtime of the same protobuf release.
protoc --version | grep -qx 'libprotoc 3.21.12' || { log "host protoc is not 3.21.12: $(protoc --version)"; exit 1; }
# nasm assembles BoringSSL's Windows x86-64 code; without it the library is portable C, which
# hashes several times slower, so its absence is said loudly and is part of the cache key.
NASM_VERSION=$(nasm -v 2>/dev/null || echo "no nasm")
if [ "$NASM_VERSION" = "no nasm" ]; then
  log "WARNING: nasm is missing: BoringSSL for Windows is built in portable C, without its assembly"
fi
KEY_TEXT=$(printf '%s\n' "${PINS[@]}"
           dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev clang
           cmake --version | head -1
           echo "$NASM_VERSION"
           cat "${BASH_SOURCE[0]}" "$HERE/boringssl/CMakeLists.txt" "$HERE/lzma_sdk/CMakeLists.txt" \
               "$ROOT/cmake/mingw-w64-x86_64.cmake")
KEY=$(printf '%s' "$KEY_TEXT" | sha256sum | cut -c1-16)
PREFIX=$CACHE_ROOT/$KEY
mkdir -p "$CACHE_ROOT"
if [ -f "$PREFIX/.complete" ]; then log "cache hit: $PREFIX"; echo "$PREFIX"; exit 0; fi

exec 9>"$CACHE_ROOT/.lock"; flock 9
if [ -f "$PREFIX/.complete" ]; then log "cache hit: $PREFIX"; echo "$PREFIX"; exit 0; fi

WORK=$(mktemp -d "$CACHE_ROOT/work.XXXXXX")
STAGE=$CACHE_ROOT/$KEY.partial
trap 'rm -rf "$WORK"' EXIT
rm -rf "$STAGE"; mkdir -p "$STAGE/share" "$WORK/src" "$WORK/logs"
log "cache miss: building into $PREFIX (jobs=$JOBS)"

ensure_deb_src() {
  if ! grep -qs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources &&
     ! grep -qs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/debsrc.sources
    apt-get update -qq
  fi
  apt-cache showsrc re2 2>/dev/null | grep -q '^Package: re2' || apt-get update -qq
}

# ---------- sources: pinned; after one refresh of the lists, the current version with a warning ----------
ensure_deb_src
for pin in "${PINS[@]}"; do
  pkg=${pin%%=*}
  mkdir -p "$WORK/src/$pkg"
  if ! (cd "$WORK/src/$pkg" && apt-get source -qq "$pin" >"$WORK/logs/get-$pkg.log" 2>&1); then
    apt-get update -qq
    if ! (cd "$WORK/src/$pkg" && apt-get source -qq "$pin" >>"$WORK/logs/get-$pkg.log" 2>&1); then
      log "WARNING: $pin is no longer in the archive; taking the current $pkg source"
      rm -rf "${WORK:?}/src/$pkg"/*
      (cd "$WORK/src/$pkg" && apt-get source -qq "$pkg" >>"$WORK/logs/get-$pkg.log" 2>&1)
    fi
  fi
  ls "$WORK/src/$pkg"/*.dsc | xargs -n1 basename >> "$STAGE/share/deps-sources.txt"
done
srcdir() { find "$WORK/src/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

# RE2: Debian's +dfsg tarball strips the generated tables; regenerate them from unicode-data.
S=$(srcdir re2)
sed -i 's/^from six.moves import urllib$/import urllib.request/' "$S/re2/unicode.py"
perl "$S/re2/make_perl_groups.pl" > "$S/re2/perl_groups.cc"
(cd "$S/re2" && python3 make_unicode_casefold.py > unicode_casefold.cc &&
                python3 make_unicode_groups.py > unicode_groups.cc)

# abseil: Debian pins its vocabulary types to abseil's own twins; built as C++20 they can be the
# standard ones, so abseil's string helpers take and return the code's std::string_view.
sed -i -E 's/^#define ABSL_OPTION_USE_STD_(ANY|OPTIONAL|STRING_VIEW|VARIANT) 0$/#define ABSL_OPTION_USE_STD_\1 1/' \
  "$(srcdir abseil)/absl/base/options.h"
[ "$(grep -c '^#define ABSL_OPTION_USE_STD_[A-Z_]* 1$' "$(srcdir abseil)/absl/base/options.h")" -eq 4 ] ||
  { log "abseil's options.h no longer has the four USE_STD options this script sets"; exit 1; }

# abseil: the code links only absl::strings and absl::str_format, so only they and what they need
# are built; a library missing from this list that one of them needs fails the configure step.
ABSL_KEEP="strings;str_format;str_format_internal;strings_internal;base;base_internal;int128;log_severity"
ABSL_KEEP+=";raw_logging_internal;spinlock_wait;throw_delegate;algorithm;atomic_hook;bits;config"
ABSL_KEEP+=";core_headers;dynamic_annotations;endian;errno_saver;memory;meta;numeric_representation"
ABSL_KEEP+=";span;type_traits;utility"
sed -i '/^function(absl_cc_library)$/,/^  )$/ s/^  )$/  )\n  if(DEFINED ABSL_KEEP AND NOT ABSL_CC_LIB_NAME IN_LIST ABSL_KEEP)\n    return()\n  endif()/' \
  "$(srcdir abseil)/CMake/AbseilHelpers.cmake"
grep -q 'NOT ABSL_CC_LIB_NAME IN_LIST ABSL_KEEP' "$(srcdir abseil)/CMake/AbseilHelpers.cmake" ||
  { log "abseil's AbseilHelpers.cmake no longer has the absl_cc_library this script edits"; exit 1; }

# protobuf: the generated code is the lite runtime's, so the full library is neither built nor
# installed.
S=$(srcdir protobuf)
sed -i '\|^include(${protobuf_SOURCE_DIR}/cmake/libprotobuf.cmake)$|d' "$S/CMakeLists.txt"
sed -i -e 's/^set(_protobuf_libraries libprotobuf-lite libprotobuf)$/set(_protobuf_libraries libprotobuf-lite)/' \
  -e 's/^  export(TARGETS libprotobuf-lite libprotobuf$/  export(TARGETS libprotobuf-lite/' "$S/cmake/install.cmake"
{ ! grep -q 'cmake/libprotobuf.cmake' "$S/CMakeLists.txt" &&
  grep -qx 'set(_protobuf_libraries libprotobuf-lite)' "$S/cmake/install.cmake" &&
  grep -qx '  export(TARGETS libprotobuf-lite' "$S/cmake/install.cmake"; } ||
  { log "protobuf's CMake files no longer have the lines this script edits to build only the lite runtime"; exit 1; }

build_all() {  # flavour cmake-args...
  local flavour=$1; shift
  local dest=$STAGE/$flavour
  local CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dest" -DBUILD_SHARED_LIBS=OFF
            -DCMAKE_CXX_STANDARD=17 -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@")
  build() {  # name srcdir [cmake args...]
    local name=$1 src=$2; shift 2
    local t0=$SECONDS b=$WORK/build/$flavour/$name
    { cmake -S "$src" -B "$b" "${CM[@]}" "$@" && cmake --build "$b" -j "$JOBS" && cmake --install "$b"; } \
      >"$WORK/logs/$flavour-$name.log" 2>&1 ||
      { log "FAILED: $flavour $name (log follows)"; tail -40 "$WORK/logs/$flavour-$name.log" >&2; exit 1; }
    log "$flavour $name: $((SECONDS - t0)) s"
  }
  build re2 "$(srcdir re2)" -DRE2_BUILD_TESTING=OFF
  build abseil "$(srcdir abseil)" -DBUILD_TESTING=OFF -DABSL_BUILD_TESTING=OFF -DABSL_PROPAGATE_CXX_STD=ON \
    -DABSL_ENABLE_INSTALL=ON -DCMAKE_CXX_STANDARD=20 -DABSL_KEEP="$ABSL_KEEP"
  build protobuf "$(srcdir protobuf)" -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
    -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_WITH_ZLIB=OFF \
    -Dprotobuf_BUILD_EXAMPLES=OFF -Dprotobuf_BUILD_CONFORMANCE=OFF
  build googletest "$(srcdir googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  build boringssl "$HERE/boringssl" -DBSSL_TREE="$(srcdir android-platform-external-boringssl)"
  build lzma "$HERE/lzma_sdk" -DLZMA_C_DIR="$(srcdir 7zip)/C"
}

build_all mingw -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
build_all host -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# ---------- publish atomically, prune old prefixes ----------
printf '%s\n' "$KEY_TEXT" | head -n $(( ${#PINS[@]} + 6 )) > "$STAGE/share/deps-key.txt"
grep -rl "$STAGE" "$STAGE"/*/lib/pkgconfig 2>/dev/null | xargs -r sed -i "s|$STAGE|$PREFIX|g"
touch "$STAGE/.complete"
rm -rf "$PREFIX"; mv "$STAGE" "$PREFIX"
ls -1dt "$CACHE_ROOT"/*/ 2>/dev/null | grep -v -e '/work\.' -e '\.partial/' | tail -n +$((KEEP + 1)) | xargs -r rm -rf
log "done: $PREFIX"
echo "$PREFIX"
