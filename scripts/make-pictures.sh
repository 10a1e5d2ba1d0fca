#!/usr/bin/env bash
# Makes the README's pictures from the real program in a real terminal emulator: xterm on a
# virtual X display, captured with ImageMagick. Usage: scripts/make-pictures.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh pictures
build=${1:-build/release}
binary=$PWD/$build/src/zorbellion
[[ -x $binary ]] || { echo "build the game first: make" >&2; exit 1; }

display=:77
Xvfb $display -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display

terminal() {  # runs a shell command in an 80 x 25 xterm with CGA-like colours
  xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 15 -bg black -fg '#AAAAAA' \
    -xrm 'XTerm*cursorBlink: false' -u8 -e env COLORTERM=truecolor LANG=C.UTF-8 sh -c "$1" >/dev/null 2>&1 &
  echo $!
}

snap() {  # waits, then captures the xterm window
  sleep "$2"
  import -window "$(xwininfo -root -tree | awk '/"xterm"/ {print $1; exit}')" "docs/$1"
}

# The title screen: the intro runs by itself, then the title waits for a key.
pid=$(terminal "$binary")
snap title.png 9
kill "$pid" 2>/dev/null || true; sleep 0.5

# Play: keys from a pipe, one byte per frame; spaces fire the cannon now and then.
keys='i=0; while [ $i -lt 400 ]; do if [ $((i % 7)) -eq 0 ]; then printf " "; else printf x; fi; i=$((i+1)); sleep 0.03; done; sleep 30'
pid=$(terminal "sleep 0.2; ( printf q; sleep 8; $keys ) | $binary")
snap play.png 17
kill "$pid" 2>/dev/null || true
echo "wrote docs/title.png and docs/play.png"
