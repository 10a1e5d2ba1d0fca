#!/usr/bin/env bash
# Unpacks build/dist's source tarball into an empty folder, away from this checkout, and builds
# the game there with plain `make`, as someone who downloaded it would; then asks the built game
# its version. Usage: scripts/check-source.sh   (after make dist)
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
tarball=$PWD/build/dist/zorbellion-$version.tar.gz
[[ -f $tarball ]] || { echo "check-source: no $tarball; make dist first" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
tar -xzf "$tarball" -C "$folder"
[[ "$(ls "$folder")" == "zorbellion-$version" ]] || { echo "check-source: the tarball holds more than zorbellion-$version/" >&2; exit 1; }
make -C "$folder/zorbellion-$version"
game=$folder/zorbellion-$version/build/release/src/zorbellion
[[ "$("$game" --version)" == "zorbellion $version" ]]
echo "check-source: the source tarball builds the game with make"
