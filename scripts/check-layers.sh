#!/usr/bin/env bash
# Checks the include graph against the layers, bottom up. A file's layer is
# its folder:
#   0 domain/       values, validators, formatters, clock, rules
#   1 store/        DatabaseManager by area
#   2 tools/core/   file work: backup, restore, catalog, workbook, export, import
#   3 app/base/     the dialog base and the prompt seam
#   4 views/        the tabs and their dialogs, the shared view pieces
#   5 tools/        the windows and dialogs of the tools
#   6 app/          the frame
# A file includes only files of its own layer or lower ones. Besides, the
# views include nothing of tools/core/ (they reach data through the store
# only), and the shared view pieces (views/ files that are not a tab) and the
# tools include no tab. Prints each offending include; exits 1 when there is
# one, and 2 when the files cannot be listed.
#   check-layers.sh [ROOT]    ROOT: the checkout to check (default: this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

layer_of() {
  case "$1" in
    domain/*) echo 0 ;;
    store/*) echo 1 ;;
    tools/core/*) echo 2 ;;
    app/base/*) echo 3 ;;
    views/*) echo 4 ;;
    tools/*) echo 5 ;;
    app/*) echo 6 ;;
    *) echo "" ;;
  esac
}

if ! listing=$(git ls-files -co --exclude-standard -- 'domain/*' 'store/*' 'app/*' 'views/*' 'tools/*'); then
  echo "check-layers: cannot list the files (not a git checkout?)" >&2
  exit 2
fi
sources=$(grep -E '\.(h|cpp)$' <<<"$listing" || true)
if [ -z "$sources" ]; then
  echo "check-layers: no source files found under $(pwd)" >&2
  exit 2
fi

names=(domain store "tools/core" "app/base" views tools frame)
faults=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  own_stem=$(basename "${file%.*}")
  while IFS= read -r line; do
    target=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$line")
    number=${line%%:*}
    to=$(layer_of "$target")
    [ -n "$to" ] || continue
    if [ "$to" -gt "$from" ]; then
      echo "$file:$number: includes $target (${names[$to]} above ${names[$from]})"
      faults=$((faults + 1))
    fi
    if [[ "$file" == views/* && "$target" == tools/core/* ]]; then
      echo "$file:$number: includes $target (views reach data through the store only)"
      faults=$((faults + 1))
    fi
    if [[ "$target" == views/*_tab.h && "$own_stem" != *_tab && ( "$file" == views/* || "$file" == tools/* ) ]]; then
      echo "$file:$number: includes the tab $target (only the frame and tabs include tabs)"
      faults=$((faults + 1))
    fi
  done < <(grep -nE '^#include "' "$file" || true)
done <<<"$sources"

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) against the layers" >&2
  exit 1
fi
echo "check-layers: every include goes down or across"
