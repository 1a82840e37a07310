#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), generates the demo data
# once (build-bench/bench-data/<size>/, kept for later runs; delete it to
# regenerate), runs every benchmark and prints one table at the end.
#   scripts/bench.sh                     every size (typical, large, huge)
#   scripts/bench.sh --sizes=large       one size
# The targets are reported, never enforced: the exit status says only whether
# everything built and ran.
set -euo pipefail

# Inside the virtual X server: a window manager first, so that "maximised"
# means the whole screen as on a desktop, then the command.
if [ "${1:-}" = "--under-window-manager" ]; then
  shift
  matchbox-window-manager -use_titlebar no -use_cursor no >/dev/null 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  "$@"
  exit
fi

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."

sizes=typical,large,huge
for arg in "$@"; do
  case "$arg" in
    --sizes=*) sizes="${arg#--sizes=}" ;;
    *) echo "usage: scripts/bench.sh [--sizes=typical,large,huge]" >&2; exit 2 ;;
  esac
done

"$(pwd)/scripts/install-deps.sh"

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRELVIX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target generate_data store_bench views_bench tools_bench import_bench startup_bench bench_summary \
  office_bench

bin="$build/bench"
demo="$build/demo"
data="$build/bench-data"
results="$build/bench-results"
mkdir -p "$results"

IFS=',' read -r -a size_list <<<"$sizes"
for size in "${size_list[@]}"; do
  "$demo/generate_data" "$data/$size" "$size" --if-missing
done

# Store reads and writes, then the tab refreshes: three repetitions each,
# the median counts.
repeat=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true)
echo
echo "== store"
"$bin/store_bench" --data-root="$data" --sizes="$sizes" "${repeat[@]}" \
  --benchmark_out="$results/store.json" --benchmark_out_format=json
echo
have_x=false
if command -v xvfb-run >/dev/null 2>&1 && command -v matchbox-window-manager >/dev/null 2>&1 &&
  command -v xprop >/dev/null 2>&1; then
  have_x=true
fi
# The paints want a real window: under the virtual X server when there is one.
views=("$bin/views_bench" --data-root="$data" --sizes="$sizes" "${repeat[@]}"
  --benchmark_out="$results/views.json" --benchmark_out_format=json)
if $have_x; then
  echo "== views, print and PDF (xvfb-run 1920x1080, matchbox-window-manager)"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$script" --under-window-manager "${views[@]}"
else
  echo "== views, print and PDF (QT_QPA_PLATFORM=offscreen: no virtual X server, the paints are into memory)"
  QT_QPA_PLATFORM=offscreen "${views[@]}"
fi
echo
echo "== export and backup"
"$bin/tools_bench" --data-root="$data" --sizes="$sizes" "${repeat[@]}" \
  --benchmark_out="$results/tools.json" --benchmark_out_format=json

echo
echo "== import from CSV"
"$bin/import_bench" --data-root="$data" --sizes="$sizes" "${repeat[@]}" \
  --benchmark_out="$results/import.json" --benchmark_out_format=json

# Five workstations on one server (a throw-away cluster of the benchmark's),
# on its own small data: moving "large" there takes half a minute more
# (build-bench/bench/office_bench --size=large --data-root=… for that).
echo
echo "== the office on one server"
"$bin/office_bench" | tee "$results/office.txt" || echo "office_bench: a record lost or doubled, or an edit lost (above)"

# Start-up: fresh processes under a virtual X display (offscreen when Xvfb is
# missing), baseline and program runs interleaved, median of seven each.
echo
startup=("$bin/startup_bench" --data-root="$data" --sizes="$sizes" --runs=7
  --benchmark_enable_random_interleaving=true --benchmark_counters_tabular=true
  --benchmark_out="$results/startup.json" --benchmark_out_format=json)
if $have_x; then
  echo "== start-up (xvfb-run 1920x1080, matchbox-window-manager)"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$script" --under-window-manager "${startup[@]}"
elif command -v xvfb-run >/dev/null 2>&1; then
  echo "== start-up (xvfb-run 1920x1080, no window manager: windows keep their own size)"
  xvfb-run -a -s "-screen 0 1920x1080x24" "${startup[@]}"
else
  echo "== start-up (QT_QPA_PLATFORM=offscreen: xvfb-run not found)"
  QT_QPA_PLATFORM=offscreen "${startup[@]}"
fi

ram_gib=$(awk '/MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)
cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
{
  echo
  echo "== summary ($(date '+%Y-%m-%d %H:%M'), $(nproc) CPUs, ${cpu:-unknown CPU}, ${ram_gib} GiB RAM)"
  "$bin/bench_summary" "$results/store.json" "$results/views.json" "$results/tools.json" "$results/import.json" \
    "$results/startup.json"
} | tee "$results/summary.txt"
