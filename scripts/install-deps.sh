#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run Трелвикс.
# Quick when everything is present; safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  qtbase5-dev qtbase5-dev-tools
  libsqlite3-dev libsqlitecpp-dev
  libpqxx-dev postgresql postgresql-client
  libxlsxwriter-dev zlib1g-dev
  libzip-dev
  libcsv-dev
  libssl-dev
  googletest libgtest-dev libgmock-dev
  libbenchmark-dev
  xvfb xauth x11-apps x11-utils netpbm matchbox-window-manager xdotool
  fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji fonts-symbola
  clang libclang-rt-14-dev clang-format clang-tidy
  sqlite3 time
  python3 python3-openpyxl
  locales
  libqt5svg5-dev dpkg-dev file binutils desktop-file-utils
  lintian appstream man-db gzip
  libqt5charts5-dev
  poppler-utils
)

# Locales the tests switch the C library to, to prove the output ignores them.
test_locales=(ru_RU.UTF-8 de_DE.UTF-8 fr_FR.UTF-8)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# "ru_RU.UTF-8" is listed by `locale -a` as "ru_RU.utf8".
has_locale() {
  local wanted
  wanted=$(printf '%s' "$1" | sed 's/\.UTF-8$/.utf8/')
  locale -a 2>/dev/null | grep -qx "$wanted"
}

missing_locales=()
for l in "${test_locales[@]}"; do
  if ! has_locale "$l"; then
    missing_locales+=("$l")
  fi
done

if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "Generating locales: ${missing_locales[*]}"
  for l in "${missing_locales[@]}"; do
    line="$l UTF-8"
    if grep -q "^# *$line\$" /etc/locale.gen; then
      "${sudo_cmd[@]}" sed -i "s/^# *$line\$/$line/" /etc/locale.gen
    elif ! grep -qx "$line" /etc/locale.gen; then
      echo "$line" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo_cmd[@]}" locale-gen
fi
