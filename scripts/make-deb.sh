#!/usr/bin/env bash
# Builds the Debian package with Debian's own tools from the source as a release holds it, in a
# tree of its own under build/deb/, and checks the package and its build with lintian, which
# must find no error and no warning. Leaves build/dist/zorbellion_VERSION_ARCH.deb.
# DEB_BUILD_OPTIONS passes through (nocheck leaves out the tests that the build would run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dist

version=$(dpkg-parsechangelog -S Version)
work=build/deb
rm -rf "$work"
mkdir -p "$work" build/dist
scripts/source-tree.sh "$version" | tar -x -C "$work"

echo "=== dpkg-buildpackage"
(cd "$work/zorbellion-$version" && dpkg-buildpackage --unsigned-source --unsigned-changes)
changes=$(ls "$work"/zorbellion_"$version"_*.changes)

echo "=== lintian"
lintian --fail-on error,warning --display-info "$changes"

deb=$(ls "$work"/zorbellion_"$version"_*.deb)
cp "$deb" build/dist/
echo "build/dist/$(basename "$deb")"
