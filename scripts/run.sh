#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/install-deps.sh"
cmake -S . -B build
cmake --build build -j"$(nproc)" --target trelvix
exec ./build/trelvix "$@"
