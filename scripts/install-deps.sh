#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run Трелвикс.
# Quick when everything is present; safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qtbase5-dev qtbase5-dev-tools
  libsqlite3-dev libsqlitecpp-dev
  libxlsxwriter-dev zlib1g-dev
  libzip-dev
  googletest libgtest-dev libgmock-dev
  libbenchmark-dev
  xvfb xauth x11-apps x11-utils netpbm matchbox-window-manager xdotool
  fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji
  clang libclang-rt-14-dev
  sqlite3 time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
