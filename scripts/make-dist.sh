#!/usr/bin/env bash
# Builds every release file into build/dist/ in one run, with a SHA-256 sums file:
#   zorbellion_VERSION_ARCH.deb   the Debian package (scripts/make-deb.sh, checked by lintian)
#   zorbellion-VERSION.tar.gz     the sources (what git tracks), which build with `make`
#   zorbellion-VERSION-web.zip    the browser page's three files, for any static web host
#   zorbellion.html               the browser page as one file, which plays from a file:// URL
#   SHA256SUMS
# The page is the one built with the package, from the same sources. Every file's time is the
# newest changelog entry's, so the archives of one version come out the same.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dist

version=$(dpkg-parsechangelog -S Version)
stamp=$(dpkg-parsechangelog -S Timestamp)
dist=build/dist
rm -rf "$dist"
mkdir -p "$dist"

scripts/make-deb.sh

echo "=== source tarball"
scripts/source-tree.sh "$version" | gzip -9 --no-name >"$dist/zorbellion-$version.tar.gz"

echo "=== the page"
built=build/deb/zorbellion-$version/build
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/zorbellion-$version-web"
cp "$built"/web/{index.html,zorbellion.js,zorbellion.wasm} "$staging/zorbellion-$version-web/"
cp "$built/wasm/zorbellion.html" "$dist/zorbellion.html"
touch --date="@$stamp" "$staging/zorbellion-$version-web" "$staging/zorbellion-$version-web"/*
page=zorbellion-$version-web
(cd "$staging" && zip -X -q - "$page" "$page"/{index.html,zorbellion.js,zorbellion.wasm}) \
  >"$dist/$page.zip"

echo "=== sums"
(cd "$dist" && sha256sum -- * >SHA256SUMS && cat SHA256SUMS)
