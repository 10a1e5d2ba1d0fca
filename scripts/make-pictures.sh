#!/usr/bin/env bash
# Makes the README's pictures from the real program in a real terminal emulator, xterm, and in its
# own window, on a virtual X display, captured with ImageMagick. Usage: scripts/make-pictures.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh pictures
build=${1:-build/release}
binary=$PWD/$build/src/zorbellion
[[ -x $binary ]] || { echo "build the game first: make" >&2; exit 1; }

# A display number of its own, which the server chooses and reports, so as to meet no other.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 50); do [[ -s $number ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$number")

terminal() {  # runs a shell command in an 80 x 25 xterm with CGA-like colours
  xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 15 -bg black -fg '#AAAAAA' \
    -xrm 'XTerm*cursorBlink: false' -u8 -e env COLORTERM=truecolor LANG=C.UTF-8 sh -c "$1" >/dev/null 2>&1 &
  echo $!
}

snap() {  # waits, then captures the window of that name: snap FILE SECONDS [NAME]
  sleep "$2"
  import -window "$(xwininfo -root -tree | awk -v name="\"${3:-xterm}\"" 'index($0, name) {print $1; exit}')" "docs/$1"
}

# The title screen: the intro runs by itself, then the title waits for a key.
pid=$(terminal "$binary")
snap title.png 9
kill "$pid" 2>/dev/null || true; sleep 0.5

# Play: keys from a pipe, one byte per frame; spaces fire the cannon now and then.
keys='i=0; while [ $i -lt 400 ]; do if [ $((i % 7)) -eq 0 ]; then printf " "; else printf x; fi; i=$((i+1)); sleep 0.03; done; sleep 30'
pid=$(terminal "sleep 0.2; ( printf q; sleep 8; $keys ) | $binary")
snap play.png 17
kill "$pid" 2>/dev/null || true; sleep 0.5

# The window: the same keys from a pipe, the picture in the window's own text mode.
( sleep 0.2; printf q; sleep 8; sh -c "$keys" ) | SDL_AUDIODRIVER=dummy "$binary" --window &
pid=$!
snap window.png 17 Zorbellion
kill "$pid" 2>/dev/null || true
echo "wrote docs/title.png, docs/play.png and docs/window.png"
