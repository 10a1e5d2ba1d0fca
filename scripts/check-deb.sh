#!/usr/bin/env bash
# Installs build/dist's Debian package as a player would (apt-get, as root), plays a short game
# with the installed program (tests/package, built in the debug build), checks what the package
# put in place for the desktop, then removes and purges it and checks that none of its files is
# left. Usage: scripts/check-deb.sh   (after make deb; root only: it changes the system)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(id -u) -ne 0 ]]; then
  echo "check-deb: installs a package system-wide, so it runs as root only" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -S Version)
deb=$(ls build/dist/zorbellion_"$version"_*.deb)
if dpkg-query -W -f='${Status}' zorbellion 2>/dev/null | grep -q installed; then
  echo "check-deb: zorbellion is installed already; remove it first" >&2
  exit 1
fi
cmake --preset debug >/dev/null
cmake --build --preset debug --target package_tests

files=$(mktemp)
trap 'rm -f "$files"' EXIT
fail() {
  echo "check-deb: $*" >&2
  exit 1
}

echo "=== install"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb"
dpkg-query -L zorbellion >"$files"

echo "=== play"
[[ "$(/usr/games/zorbellion --version)" == "zorbellion $version" ]] || fail "--version"
ZORBELLION_INSTALLED_GAME=/usr/games/zorbellion build/debug/tests/package_tests

echo "=== what the desktop finds"
entry=/usr/share/applications/zorbellion.desktop
desktop-file-validate "$entry"
exec_path=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ -x "$exec_path" ]] || fail "the menu entry starts $exec_path, which is not there"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 24 32 48 64 128 192 256 512; do
  [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] || fail "no $size pixel icon"
done
[[ -f /usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon"
appstreamcli validate --no-net /usr/share/metainfo/example.quillfen.zorbellion.metainfo.xml
for page_file in index.html zorbellion.js zorbellion.wasm service_worker.js manifest.webmanifest \
                 zorbellion-192.png zorbellion-512.png; do
  [[ -f /usr/share/zorbellion/web/$page_file ]] || fail "no $page_file for the page"
done
man -w 6 zorbellion >/dev/null || fail "no manual page in section 6"

echo "=== remove and purge"
apt-get remove -y -qq zorbellion
# What removing leaves (configuration files) is purged with dpkg: apt knows a package from a
# file only while it is installed.
if dpkg-query -W -f='${Status}' zorbellion 2>/dev/null | grep -q config-files; then
  dpkg --purge zorbellion
fi
if dpkg-query -W -f='${Status}' zorbellion 2>/dev/null | grep -qv "not-installed"; then
  fail "dpkg still knows zorbellion: $(dpkg-query -W -f='${Status}' zorbellion)"
fi
left=0
while IFS= read -r path; do
  # Folders such as /usr/share/icons/hicolor/16x16/apps belong to other packages too.
  if [[ -e "$path" && ! -d "$path" ]] || [[ "$path" == /usr/share/zorbellion* && -e "$path" ]]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$files"
[[ $left -eq 0 ]] || fail "files of the package are left after the purge"
echo "check-deb: installed, played, removed and purged; nothing left"
