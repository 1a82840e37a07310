#!/usr/bin/env bash
# The layer check on small trees of its own: a clean tree passes, an upward
# include, a view reaching the file work and a tree outside git each fail.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_tree() {
  local dir=$1
  mkdir -p "$dir"/{domain,store,tools/core,app/base,views/money}
  printf '#pragma once\n' >"$dir/domain/clock.h"
  printf '#include "domain/clock.h"\n' >"$dir/store/money_store.cpp"
  printf '#include "store/money_store.h"\n' >"$dir/tools/core/csv_reader.cpp"
  printf '#pragma once\n' >"$dir/store/money_store.h"
  printf '#pragma once\n' >"$dir/tools/core/csv_reader.h"
  printf '#include "store/money_store.h"\n' >"$dir/app/base/base_dialog.cpp"
  printf '#pragma once\n' >"$dir/app/base/base_dialog.h"
  printf '#include "app/base/base_dialog.h"\n' >"$dir/views/money/incomes_tab.cpp"
  printf '#include "tools/core/csv_reader.h"\n#include "app/base/base_dialog.h"\n' >"$dir/tools/import_dialog.cpp"
  git -C "$dir" init -q
  git -C "$dir" add -A
}

expect() {
  local name=$1 wanted=$2 dir=$3 pattern=${4:-}
  local out rc
  out=$(bash "$script" "$dir" 2>&1)
  rc=$?
  if [ "$rc" -ne "$wanted" ]; then
    echo "FAIL $name: exit $rc, wanted $wanted"$'\n'"$out"
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL $name: output lacks '$pattern'"$'\n'"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

make_tree "$work/clean"
expect "a tree whose includes go down passes" 0 "$work/clean"

make_tree "$work/upward"
printf '#include "views/money/incomes_tab.h"\n' >>"$work/upward/tools/core/csv_reader.cpp"
git -C "$work/upward" add -A
expect "the file work including a view fails" 1 "$work/upward" "tools/core/csv_reader.cpp:2: includes views/money/incomes_tab.h"

make_tree "$work/base_up"
printf '#include "tools/import_dialog.h"\n' >>"$work/base_up/app/base/base_dialog.cpp"
git -C "$work/base_up" add -A
expect "the dialog base including a tool window fails" 1 "$work/base_up" "tools above app/base"

make_tree "$work/view_core"
printf '#include "tools/core/csv_reader.h"\n' >>"$work/view_core/views/money/incomes_tab.cpp"
git -C "$work/view_core" add -A
expect "a view including the file work fails" 1 "$work/view_core" "views reach data through the store only"

make_tree "$work/no_git"
rm -rf "$work/no_git/.git"
expect "a tree outside git fails" 2 "$work/no_git"

mkdir -p "$work/empty"
git -C "$work/empty" init -q
expect "a checkout with no sources fails" 2 "$work/empty"

[ "$failures" -eq 0 ]
