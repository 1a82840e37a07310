#!/usr/bin/env bash
# Takes a screenshot of Трелвикс: starts the built program on a virtual X
# screen (1600 x 900 unless told otherwise), waits until its main window is
# painted, saves the screen as a PNG and ends the program.
#
#   scripts/screenshot.sh [output.png]   default: a new file in a temporary
#                                        folder; the path is printed
#
# docs/screenshot.png is written only when it is named. The login's locale may
# be C or POSIX: the X tools here read window titles in UTF-8 and the program
# runs on a Russian desktop (ru_RU.UTF-8) whatever the caller's LANG and LC_*.
#
# Environment:
#   TRELVIX_BIN              the program (default: build/trelvix)
#   TRELVIX_SCREENSHOT_HOME  a home folder to run in, its data folder in
#                            Documents/Трелвикс; default: a fresh temporary one
#   TRELVIX_SCREENSHOT_DB    a database file copied in as the data folder's
#                            trelvix_data.db before the start (never over an
#                            existing one)
#
#   TRELVIX_SCREENSHOT_KEEP_ALERT  non-empty: leave the start-up alert (shown when
#                            the data has urgent items) in the picture
#   TRELVIX_SCREENSHOT_SIZE  the screen's size, WIDTHxHEIGHT (default 1600x900),
#                            such as 1366x768 for a small laptop screen
#   TRELVIX_SCREENSHOT_KEYS  keys typed into the main window before the capture,
#                            as xdotool names them, such as "ctrl+Tab ctrl+Tab"
#                            for the third tab
#
# Needs xvfb and xauth (xvfb-run), matchbox-window-manager (so that the
# window is maximised), x11-utils (xprop, xwininfo), x11-apps (xwd) and netpbm
# (xwdtopnm, pnmtopng, pnmpaste), xdotool (to answer the start-up alert).
set -euo pipefail

# Window titles are UTF-8: in a C locale xwininfo shows them as nameless.
export LC_ALL=C.UTF-8

pid=
wm_pid=
work=
stop_program() {
  local p
  for p in $pid $wm_pid; do
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  if [ -n "$work" ]; then
    rm -rf "$work"
  fi
}

# Runs inside the virtual X server (the script calls itself there with
# --capture): $1 program, $2 home, $3 output.
capture() {
  local bin=$1 home=$2 out=$3
  # Globals: the exit trap runs after this function has returned.
  work=$(mktemp -d)
  trap stop_program EXIT

  # A window manager, so that the window comes up maximised as on a desktop.
  matchbox-window-manager -use_titlebar no -use_cursor no >"$work/wm.log" 2>&1 &
  wm_pid=$!
  local tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$wm_pid" 2>/dev/null; then
      echo "screenshot: the window manager did not start" >&2
      cat "$work/wm.log" >&2
      return 1
    fi
    sleep 0.1
  done

  # A Russian desktop: dates and numbers in the Russian formats.
  env HOME="$home" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 LANGUAGE=ru QT_QPA_PLATFORM=xcb "$bin" >"$work/program.log" 2>&1 &
  pid=$!

  # The main window is the top-level window that carries the version in its title.
  local window=''
  tries=0
  while [ -z "$window" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "screenshot: the program ended before its window appeared:" >&2
      cat "$work/program.log" >&2
      return 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
      echo "screenshot: no main window after 60 s" >&2
      return 1
    fi
    sleep 0.2
    window=$(xwininfo -root -tree 2>/dev/null | awk '/v9\.1\.0 \(/ { print $1; exit }' || true)
    if [ -n "$window" ] && ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      window=
    fi
  done

  # The start-up alert, when the data has urgent items, is answered as a user
  # would, unless it is meant to be in the picture.
  if [ -z "${TRELVIX_SCREENSHOT_KEEP_ALERT:-}" ]; then
    local alert='' answered=''
    tries=0
    while [ "$tries" -lt 40 ] && kill -0 "$pid" 2>/dev/null; do
      alert=$(xwininfo -root -tree 2>/dev/null | awk '/"Важные события"/ { print $1; exit }' || true)
      if [ -n "$alert" ] && xwininfo -id "$alert" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        # Give the box time to paint and take the focus, then press Enter.
        sleep 1
        xdotool windowactivate --sync "$alert" 2>/dev/null || xdotool windowfocus --sync "$alert" 2>/dev/null || true
        xdotool key --clearmodifiers Return 2>/dev/null || true
        answered=1
      elif [ -n "$answered" ]; then
        break
      fi
      tries=$((tries + 1))
      sleep 0.25
    done
  fi

  # Keys the picture asks for (another tab, say), typed as a user would.
  if [ -n "${TRELVIX_SCREENSHOT_KEYS:-}" ]; then
    sleep 1
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
    local key
    for key in $TRELVIX_SCREENSHOT_KEYS; do
      xdotool key --clearmodifiers "$key" 2>/dev/null || true
      sleep 0.3
    done
  fi

  # A kept alert is waited for: a large database takes a while to load.
  if [ -n "${TRELVIX_SCREENSHOT_KEEP_ALERT:-}" ]; then
    local kept=''
    tries=0
    while [ -z "$kept" ] && [ "$tries" -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
      kept=$(xwininfo -root -tree 2>/dev/null | awk '/"Важные события"/ { print $1; exit }' || true)
      if [ -n "$kept" ] && ! xwininfo -id "$kept" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        kept=
      fi
      tries=$((tries + 1))
      sleep 0.2
    done
    if [ -z "$kept" ]; then
      echo "screenshot: no start-up alert came up" >&2
    fi
  fi

  # Painted: the splash is gone and two captures half a second apart agree.
  local previous='' current='' shot="$work/screen.xwd"
  tries=0
  while :; do
    sleep 0.5
    xwd -root -silent >"$shot"
    current=$(md5sum <"$shot")
    if [ "$current" = "$previous" ]; then
      break
    fi
    previous=$current
    tries=$((tries + 1))
    if [ "$tries" -gt 60 ]; then
      echo "screenshot: the screen did not settle; saving the last capture" >&2
      break
    fi
  done

  xwdtopnm "$shot" 2>/dev/null >"$work/screen.pnm"

  # A dialog inside the window manager's frame comes out black in a capture
  # of the root window: the kept alert is captured on its own and pasted in
  # where it stands.
  if [ -n "${TRELVIX_SCREENSHOT_KEEP_ALERT:-}" ]; then
    local alert_id info x y
    alert_id=$(xwininfo -root -tree 2>/dev/null | awk '/"Важные события"/ { print $1; exit }' || true)
    if [ -n "$alert_id" ] && info=$(xwininfo -id "$alert_id" 2>/dev/null) &&
      grep -q 'Map State: IsViewable' <<<"$info"; then
      x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
      y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
      if xwd -id "$alert_id" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$work/alert.pnm"; then
        pnmpaste "$work/alert.pnm" "$x" "$y" "$work/screen.pnm" >"$work/pasted.pnm" 2>/dev/null &&
          mv "$work/pasted.pnm" "$work/screen.pnm"
      fi
    fi
  fi

  pnmtopng <"$work/screen.pnm" >"$out.tmp"
  mv "$out.tmp" "$out"
}
if [ "${1:-}" = "--capture" ]; then
  shift
  capture "$@"
  exit
fi

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."

out=${1:-}
bin=${TRELVIX_BIN:-build/trelvix}

if [ ! -x "$bin" ]; then
  echo "screenshot: $bin not found; build it first (cmake --build build --target trelvix)" >&2
  exit 1
fi
for tool in xvfb-run matchbox-window-manager xprop xwininfo xwd xwdtopnm pnmtopng pnmpaste xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

temp_home=
cleanup() {
  if [ -n "$temp_home" ]; then
    rm -rf "$temp_home"
  fi
}
trap cleanup EXIT

if [ -n "${TRELVIX_SCREENSHOT_HOME:-}" ]; then
  home=$TRELVIX_SCREENSHOT_HOME
  mkdir -p "$home"
else
  temp_home=$(mktemp -d)
  home=$temp_home
fi
home=$(cd "$home" && pwd)

if [ -n "${TRELVIX_SCREENSHOT_DB:-}" ]; then
  data="$home/Documents/Трелвикс"
  if [ -e "$data/trelvix_data.db" ]; then
    echo "screenshot: $data/trelvix_data.db exists; not replacing it" >&2
    exit 1
  fi
  mkdir -p "$data"
  cp -p "$TRELVIX_SCREENSHOT_DB" "$data/trelvix_data.db"
fi

if [ -z "$out" ]; then
  # Nothing named: a file of its own, never a picture the repository keeps.
  out=$(mktemp -d "${TMPDIR:-/tmp}/trelvix-screenshot.XXXXXX")/screenshot.png
fi
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")


size=${TRELVIX_SCREENSHOT_SIZE:-1600x900}
if ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "screenshot: TRELVIX_SCREENSHOT_SIZE must read WIDTHxHEIGHT, not '$size'" >&2
  exit 1
fi

xvfb-run -a -s "-screen 0 ${size}x24" "$script" --capture "$bin" "$home" "$out"
echo "screenshot: saved $out"
