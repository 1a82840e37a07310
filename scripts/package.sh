#!/usr/bin/env bash
# Builds the Debian package in Release, in build-package/ (no tests, no benchmarks):
#   scripts/package.sh     -> build-package/trelvix_<version>_amd64.deb
# Install it with: sudo apt install ./build-package/trelvix_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/install-deps.sh"

build_dir=build-package
jobs=$(nproc)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTRELVIX_BUILD_TESTS=OFF -DTRELVIX_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$jobs"

# A package of an older version must not be mistaken for this one.
rm -f "$build_dir"/trelvix_*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/trelvix_*_amd64.deb
