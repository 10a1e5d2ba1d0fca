#!/usr/bin/env bash
# Runs a cross-built test program under the tests' own Wine; skipped (77) until `make windows`
# has built it. Usage: run-under-wine.sh PREFIX PROGRAM.exe
set -euo pipefail
[[ -f "$2" ]] || { echo "not built: $2 (make windows builds it)"; exit 77; }
export WINEPREFIX="$1" WINEDEBUG=-all
exec /usr/lib/wine/wine64 "$2"
