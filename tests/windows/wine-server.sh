#!/usr/bin/env bash
# The tests' own Wine, made once for every test that runs the Windows program: a private prefix
# under the build folder (made by wineboot the first time, which is the slow part) and one Wine
# server that every program of the run shares. Usage: wine-server.sh start|stop|restart PREFIX
# [PROGRAM]
set -euo pipefail
export WINEPREFIX="$2" WINEDEBUG=-all
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    # The server outlives this script: it takes none of the descriptors the script was given, so
    # that a lock the caller holds for the run (flock's) is not held on by the server after it.
    for fd in /proc/$$/fd/*; do
      fd=${fd##*/}
      if ((fd > 2)); then eval "exec $fd>&-"; fi
    done
    # The server goes on in the background: it must not hold the test's output open. One left
    # running by an earlier run refuses to start a second, and serves as well.
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
    if [[ ! -f "$WINEPREFIX/.update-timestamp" ]]; then
      # wineboot says it could not start the 32-bit helpers, which the 64-bit program never needs.
      /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
      [[ -f "$WINEPREFIX/.update-timestamp" ]] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
      # A new prefix sets up its sound devices for the first program that opens one, which holds
      # that program up for seconds: the Windows program, when built, does it here once, in a
      # pseudo-terminal of its own with no keys, so that no test meets it.
      if [[ $# -ge 3 && -f "$3" ]]; then
        script -qec "/usr/lib/wine/wine64 '$3' </dev/null" /dev/null </dev/null >/dev/null 2>&1 || true
      fi
      # Making the prefix leaves Wine's desktop running without a display, and a window program
      # started while it runs cannot open its window on a test's X server: the server that made
      # the prefix ends, with all it started, and the run's server starts afresh.
      /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
      /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
      /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
    fi
    ;;
  stop) /usr/lib/wine/wineserver -k || true ;;
  # Every program of the server ends, Wine's desktop with them, and a new server starts: a window
  # test does this first, as a desktop that a program without a display started (the console's
  # tests) keeps every later window off the test's X server.
  restart)
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
    exec "$0" start "$2"
    ;;
  *) echo "usage: $0 start|stop|restart PREFIX [PROGRAM]" >&2; exit 2 ;;
esac
