#!/usr/bin/env bash
# Runs every benchmark program of a build in turn and prints their figures.
# Usage: bench/run-all.sh [build-dir [benchmark flags...]]   (default: build/bench, made by
# `cmake --preset bench` and `cmake --build --preset bench`); the flags go to every program.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
shift || true
folder=$build/bench
if [[ ! -d $folder ]]; then
  echo "no benchmarks in $folder: configure with 'cmake --preset bench' and build first" >&2
  exit 2
fi

found=0
status=0
for program in "$folder"/*_bench; do
  [[ -f $program && -x $program ]] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
  echo
done
# The browser page's figures, when `make web` has built it (the script says so when not).
if command -v python3 >/dev/null; then
  echo "== web_page"
  python3 "$here/bench/web_page.py" "$here/build/web" || status=1
  echo
fi
if [[ $found -eq 0 ]]; then
  echo "no benchmark programs in $folder" >&2
  exit 2
fi
exit $status
