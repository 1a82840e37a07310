#!/usr/bin/env bash
# Checks the include graph against the layers, bottom up:
#   0 domain/            values, validators, formatters, clock, rules
#   1 store/             DatabaseManager by area
#   2 tools/ file work   backup, restore, catalog, workbook and export files (TRELVIX_CORE_TOOLS)
#   3 dialog base        app/about_box_host, base_dialog, user_prompt, long_message_box, status_tip_filter
#   4 views/             the tabs and their dialogs, the shared view pieces
#   5 tools/             the windows and dialogs of the tools
#   6 the frame          every other file of app/ (main_window, application, main, ...)
# A file includes only files of its own layer or lower ones. Besides, the
# shared view pieces (views/ files that are not a tab) and the tools include
# no tab. Prints each offending include; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The file work of tools/ is what CMakeLists.txt compiles into trelvix_core.
core_tools=" $(sed -n '/^set(TRELVIX_CORE_TOOLS/,/)/p' CMakeLists.txt | grep -oE 'tools/[a-z_]+\.cpp' |
  sed -E 's|tools/(.*)\.cpp|\1|' | tr '\n' ' ') "
dialog_base=" about_box_host base_dialog user_prompt long_message_box status_tip_filter "

layer_of() {
  local path=$1 stem
  stem=$(basename "${path%.*}")
  case "$path" in
    domain/*) echo 0 ;;
    store/*) echo 1 ;;
    tools/*) if [[ "$core_tools" == *" $stem "* ]]; then echo 2; else echo 5; fi ;;
    app/*) if [[ "$dialog_base" == *" $stem "* ]]; then echo 3; else echo 6; fi ;;
    views/*) echo 4 ;;
    *) echo "" ;;
  esac
}

names=(domain store "tools file work" "dialog base" views tools frame)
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
    if [[ "$target" == views/*_tab.h && "$own_stem" != *_tab && ( "$file" == views/* || "$file" == tools/* ) ]]; then
      echo "$file:$number: includes the tab $target (only the frame and tabs include tabs)"
      faults=$((faults + 1))
    fi
  done < <(grep -nE '^#include "' "$file" || true)
done < <(git ls-files -co --exclude-standard -- 'domain/*' 'store/*' 'app/*' 'views/*' 'tools/*' | grep -E '\.(h|cpp)$')

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) against the layers" >&2
  exit 1
fi
echo "check-layers: every include goes down or across"
