#!/usr/bin/env bash
# Builds the Debian package in Release, in build-package/ (no tests, no benchmarks):
#   scripts/package.sh     -> build-package/trelvix_<version>_amd64.deb
# Install it with: sudo apt install ./build-package/trelvix_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/install-deps.sh"

build_dir=build-package
jobs=$(nproc)

# Debian's hardening flags, as its own packages are built with them: fortified
# libc calls, the stack protector, read-only relocations bound at start (relro,
# bindnow), a position-independent executable. Given on every configure, so an
# existing build directory gets them too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags=$(dpkg-buildflags --get CFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTRELVIX_BUILD_TESTS=OFF -DTRELVIX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$cppflags $cflags" -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build "$build_dir" -j"$jobs"

# A package of an older version must not be mistaken for this one.
rm -f "$build_dir"/trelvix_*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/trelvix_*_amd64.deb
