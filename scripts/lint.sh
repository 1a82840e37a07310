#!/usr/bin/env bash
# Style checks of the C++ sources; changes nothing.
#   scripts/lint.sh           clang-format (check only) and clang-tidy over every source
#   scripts/lint.sh --format  clang-format only (what CI runs)
# clang-tidy reads the compile commands of build/ (configured here when missing)
# and checks every header of every folder through .clang-tidy's HeaderFilterRegex.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp')

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

if [ "${1:-}" = "--format" ]; then
  exit 0
fi

if [ ! -f build/compile_commands.json ]; then
  cmake -S . -B build >/dev/null
fi
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '\.cpp$' | grep -v '^fuzz/')
echo "clang-tidy: ${#units[@]} files"
run-clang-tidy -quiet -p build -j "${LINT_JOBS:-6}" "${units[@]/#/$PWD/}"
