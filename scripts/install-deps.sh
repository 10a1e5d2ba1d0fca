#!/usr/bin/env bash
# Installs the Debian packages that building, playing or testing needs, when they are missing.
# Usage: scripts/install-deps.sh play|test|bench|lint|web|windows|pictures|dist
set -euo pipefail

play=(cmake ninja-build g++ pkg-config libsdl2-dev libpulse-dev libxcb1-dev libxcb-shm0-dev
  console-data)
test=("${play[@]}" clang libclang-rt-14-dev libgtest-dev libgmock-dev libvterm-dev
  chromium chromium-driver python3 pulseaudio pulseaudio-utils xvfb xdotool openbox x11-xkb-utils
  xkb-data libx11-dev
  libpng-dev desktop-file-utils appstream)
bench=("${test[@]}" libbenchmark-dev libncurses-dev libxtst-dev)
lint=("${test[@]}" clang-format clang-tidy)
web=(cmake ninja-build emscripten node-acorn console-data python3)
# The portable half built for Windows: the cross compiler, and the build machine's own for the
# glyph table's generator.
windows=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix console-data googletest wine64)
pictures=(xvfb xterm imagemagick x11-utils fonts-dejavu-core)
# The release files: the Debian package built with Debian's own tools (its build needs what the
# game and the page need), checked by lintian, the software centre's metadata and the menu entry
# validated, the page zipped, the source tarball made by git.
dist=("${play[@]}" "${web[@]}" debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils
  zip unzip git)

case "${1:-play}" in
  play) wanted=("${play[@]}") ;;
  test) wanted=("${test[@]}") ;;
  bench) wanted=("${bench[@]}") ;;
  lint) wanted=("${lint[@]}") ;;
  web) wanted=("${web[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  pictures) wanted=("${pictures[@]}") ;;
  dist) wanted=("${dist[@]}") ;;
  *) echo "usage: $0 play|test|bench|lint|web|windows|pictures|dist" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
