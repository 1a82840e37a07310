#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#   scripts/run-fuzzers.sh         30 seconds per target
#   scripts/run-fuzzers.sh 300     300 seconds per target
# A target that finds a fault stops, leaves its input in build-fuzz/findings/ and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build_dir=build-fuzz
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DTRELVIX_FUZZ=ON \
  -DTRELVIX_BUILD_TESTS=OFF -DTRELVIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --target fuzzers -j"$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

findings="$build_dir/findings"
mkdir -p "$findings"
failed=()
for fuzzer in "$build_dir"/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$build_dir/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name: ${seconds}s"
  if "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$corpus" >"$build_dir/$name.log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build_dir/$name.log" || true
  else
    echo "!! $name found a fault; see $build_dir/$name.log"
    tail -n 30 "$build_dir/$name.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Faults found by: ${failed[*]}"
  exit 1
fi
echo "No faults found."
