#!/usr/bin/env bash
# scripts/screenshot.sh as a newcomer runs it: from a C or POSIX login locale,
# with no path (a temporary file, docs/screenshot.png untouched) and with one.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?the built program}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

kept=$(md5sum <"$root/docs/screenshot.png")

# Nothing named, in the C locale: a new file, its path printed.
out=$(env -i PATH="$PATH" HOME="$work" LANG=C LC_ALL=C TMPDIR="$work" TRELVIX_BIN="$bin" \
  bash "$root/scripts/screenshot.sh" 2>&1)
saved=$(sed -n 's/^screenshot: saved //p' <<<"$out")
if [ -z "$saved" ] || [ ! -s "$saved" ]; then
  fail "no picture without a path: $out"
elif [ "$(head -c 8 "$saved" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
  fail "not a PNG: $saved"
elif [[ $saved != "$work"/* ]]; then
  fail "the picture is not in the temporary folder: $saved"
fi
[ "$(md5sum <"$root/docs/screenshot.png")" = "$kept" ] || fail "docs/screenshot.png was written unasked"

# A path named, in the POSIX locale with LC_CTYPE of its own.
out=$(env -i PATH="$PATH" HOME="$work" LANG=POSIX LC_CTYPE=POSIX TMPDIR="$work" TRELVIX_BIN="$bin" \
  TRELVIX_SCREENSHOT_SIZE=1366x768 bash "$root/scripts/screenshot.sh" "$work/named/shot.png" 2>&1)
if [ ! -s "$work/named/shot.png" ]; then
  fail "no picture at the path named: $out"
elif ! pngtopnm "$work/named/shot.png" >"$work/shot.pnm" 2>/dev/null ||
  ! pnmfile "$work/shot.pnm" | grep -q '1366 by 768'; then
  fail "the picture is not 1366 x 768"
fi
[ "$(md5sum <"$root/docs/screenshot.png")" = "$kept" ] || fail "docs/screenshot.png was written unasked"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "screenshot: all cases pass"
