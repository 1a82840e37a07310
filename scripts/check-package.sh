#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: the files it installs, that the
# desktop entry, the manual page and the AppStream metadata are valid, that Debian's checker
# (lintian) finds nothing, that it was built with Debian's hardening flags, and that it depends on
# the runtime libraries the program links and on no development package.
# (No pipe here ends early: under pipefail a writer killed by SIGPIPE would fail the script.)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh

version=$(sed -n 's/^project(trelvix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="build-package/trelvix_${version}_amd64.deb"
icon_sizes=(16 22 24 32 48 64 128 256)

failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

if [ ! -f "$deb" ]; then
  echo "check-package: $deb was not built" >&2
  exit 1
fi

# Contents: owner, mode and path of each file.
contents=$(dpkg-deb -c "$deb")
expect_entry() {
  local mode=$1 path=$2
  grep -qE "^${mode} root/root +[0-9]+ [0-9-]+ [0-9:]+ \./${path}\$" <<<"$contents" \
    || fail "$deb: no ${mode} ./${path}"
}
expect_entry '-rwxr-xr-x' usr/bin/trelvix
expect_entry '-rw-r--r--' usr/share/applications/trelvix.desktop
for s in "${icon_sizes[@]}"; do
  expect_entry '-rw-r--r--' "usr/share/icons/hicolor/${s}x${s}/apps/trelvix.png"
done
expect_entry '-rw-r--r--' usr/share/icons/hicolor/scalable/apps/trelvix.svg
expect_entry '-rw-r--r--' usr/share/man/man1/trelvix.1.gz
expect_entry '-rw-r--r--' usr/share/man/ru/man1/trelvix.1.gz
expect_entry '-rw-r--r--' usr/share/doc/trelvix/copyright
expect_entry '-rw-r--r--' usr/share/doc/trelvix/changelog.gz
expect_entry '-rw-r--r--' usr/share/metainfo/trelvix.metainfo.xml

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/deb"

expect_type() {
  local path=$1 pattern=$2
  [ -f "$path" ] || return 0 # reported above
  local kind
  kind=$(file -b "$path")
  grep -qE "$pattern" <<<"$kind" || fail "${path#"$root"/}: $kind"
}
expect_type "$root/deb/usr/bin/trelvix" '^ELF 64-bit LSB (pie )?executable, x86-64'
for s in "${icon_sizes[@]}"; do
  expect_type "$root/deb/usr/share/icons/hicolor/${s}x${s}/apps/trelvix.png" "^PNG image data, $s x $s, 8-bit/color RGBA"
done
expect_type "$root/deb/usr/share/icons/hicolor/scalable/apps/trelvix.svg" '^SVG Scalable Vector Graphics image'

desktop="$root/deb/usr/share/applications/trelvix.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects trelvix.desktop"
  for line in 'Type=Application' 'Name=Trelvix' 'Name[ru]=Трелвикс' 'Exec=trelvix' 'Icon=trelvix' \
      'Categories=Office;Finance;'; do
    grep -qxF "$line" "$desktop" || fail "trelvix.desktop has no line $line"
  done
fi

# Debian's checker: every error, warning or information tag fails, except the ones the package's
# overrides explain (/usr/share/lintian/overrides/trelvix).
# (--show-overrides is left out: with it, lintian counts the overridden tags as failures.)
if lintian_out=$(lintian --fail-on error,warning,info --display-info "$deb" 2>&1); then
  echo "lintian: no error, warning or information tag"
else
  fail "lintian reports a problem"
fi
grep -v '^running with root privileges' <<<"$lintian_out" || true

# The manual pages, English and Russian, render without a warning from man or groff.
for manpage in "$root"/deb/usr/share/man/man1/trelvix.1.gz "$root"/deb/usr/share/man/ru/man1/trelvix.1.gz; do
  [ -f "$manpage" ] || continue # reported above
  man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
  [ -z "$man_warnings" ] || fail "man -l warns about ${manpage#"$root"/deb/}: $man_warnings"
done

# The changelog's newest entry is this version, signed by the package's maintainer.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
changelog="$root/deb/usr/share/doc/trelvix/changelog.gz"
if [ -f "$changelog" ]; then
  zcat "$changelog" >"$root/changelog"
  changelog_version=$(dpkg-parsechangelog -l "$root/changelog" -S Version)
  [ "$changelog_version" = "$version" ] || fail "changelog.gz starts with $changelog_version, the package is $version"
  changelog_maintainer=$(dpkg-parsechangelog -l "$root/changelog" -S Maintainer)
  [ "$changelog_maintainer" = "$maintainer" ] \
    || fail "changelog.gz is signed by $changelog_maintainer, the package's Maintainer is $maintainer"
fi
case "$maintainer" in
  *.invalid\>* | *example* | *localhost*) fail "Maintainer is a placeholder: $maintainer" ;;
esac

# The AppStream metadata: valid offline (the screenshots are not fetched), its newest release this
# version, its desktop entry installed, each screenshot a picture of docs/.
metainfo="$root/deb/usr/share/metainfo/trelvix.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects trelvix.metainfo.xml"
  release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
  release=${release%%$'\n'*}
  [ "$release" = "$version" ] || fail "trelvix.metainfo.xml's newest release is '$release', the package is $version"
  launchable=$(sed -n 's/.*<launchable type="desktop-id">\([^<]*\)<.*/\1/p' "$metainfo")
  [ -n "$launchable" ] && [ -f "$root/deb/usr/share/applications/$launchable" ] \
    || fail "trelvix.metainfo.xml launches '$launchable', which the package does not install"
  mapfile -t screenshots < <(sed -n 's/.*<image[^>]*>[^<]*\/docs\/\([^<]*\)<\/image>.*/\1/p' "$metainfo")
  [ ${#screenshots[@]} -gt 0 ] || fail "trelvix.metainfo.xml names no screenshot of docs/"
  for picture in "${screenshots[@]}"; do
    [ -f "docs/$picture" ] || fail "trelvix.metainfo.xml shows docs/$picture, which does not exist"
  done
fi

# Hardening: every file was compiled with the fortified functions and the stack protector, and
# the executable's relocations are read-only and bound at start.
commands=$(grep '"command":' build-package/compile_commands.json)
compiled=$(grep -c . <<<"$commands")
hardened=$(grep -F -- '-D_FORTIFY_SOURCE=2' <<<"$commands" | grep -cF -- '-fstack-protector-strong' || true)
[ "$hardened" -eq "$compiled" ] \
  || fail "$((compiled - hardened)) of $compiled files were compiled without -D_FORTIFY_SOURCE=2 -fstack-protector-strong"
binary="$root/deb/usr/bin/trelvix"
if [ -f "$binary" ]; then
  elf_segments=$(readelf -lW "$binary")
  elf_dynamic=$(readelf -dW "$binary")
  elf_symbols=$(readelf --dyn-syms -W "$binary")
  elf_sections=$(readelf -SW "$binary")
  grep -q 'GNU_RELRO' <<<"$elf_segments" || fail "usr/bin/trelvix has no read-only relocations (relro)"
  grep -qE 'BIND_NOW|Flags:.* NOW' <<<"$elf_dynamic" || fail "usr/bin/trelvix is not bound at start (bindnow)"
  grep -q '__stack_chk_fail' <<<"$elf_symbols" || fail "usr/bin/trelvix has no stack protector"
  ! grep -qE '\] \.(comment|note) ' <<<"$elf_sections" || fail "usr/bin/trelvix keeps a .comment or .note section"
fi

# Dependencies: package names without versions or alternatives' bars.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
mapfile -t names < <(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' -e '/^$/d')
depends_on() {
  local wanted=$1 name
  for name in "${names[@]}"; do
    [ "$name" = "$wanted" ] && return 0
  done
  return 1
}
for wanted in libqt5core5a libqt5gui5 libqt5widgets5 libsqlite3-0; do
  depends_on "$wanted" || fail "Depends does not name $wanted"
done
for name in "${names[@]}"; do
  case "$name" in
    *-dev | *-dev:* | cmake | g++* | gcc* | make | pkg-config | googletest | libgtest* | libgmock* | libbenchmark*)
      fail "Depends names the build package $name" ;;
  esac
done

# Every library the executable links comes from a package it depends on.
if [ -f "$root/deb/usr/bin/trelvix" ]; then
  while read -r soname; do
    path=$(ldconfig -p | awk -v lib="$soname" '$1 == lib && /x86-64/ && !found { print $NF; found = 1 }')
    if [ -z "$path" ]; then
      fail "no installed library $soname"
      continue
    fi
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || true)
    owner=${owner%%:*}
    if [ -z "$owner" ]; then
      fail "no package owns $path ($soname)"
    elif ! depends_on "$owner"; then
      fail "the executable links $soname from $owner, which Depends does not name"
    fi
  done < <(objdump -p "$root/deb/usr/bin/trelvix" | awk '$1 == "NEEDED" { print $2 }')
fi

# cmake --install lays out the same files under any prefix.
cmake --install build-package --prefix "$root/prefix" >/dev/null
for path in bin/trelvix share/applications/trelvix.desktop share/icons/hicolor/scalable/apps/trelvix.svg \
    share/man/man1/trelvix.1.gz share/man/ru/man1/trelvix.1.gz share/doc/trelvix/copyright \
    share/doc/trelvix/changelog.gz share/metainfo/trelvix.metainfo.xml; do
  [ -f "$root/prefix/$path" ] || fail "cmake --install did not write $path"
done
for s in "${icon_sizes[@]}"; do
  [ -f "$root/prefix/share/icons/hicolor/${s}x${s}/apps/trelvix.png" ] || fail "cmake --install did not write the ${s} px icon"
done
[ -x "$root/prefix/bin/trelvix" ] || fail "cmake --install: bin/trelvix is not executable"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "check-package: $deb is complete"
