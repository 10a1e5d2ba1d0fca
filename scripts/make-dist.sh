#!/usr/bin/env bash
# Builds every release file into build/dist/ in one run, with a SHA-256 sums file:
#   zorbellion_VERSION_ARCH.deb   the Debian package (scripts/make-deb.sh, checked by lintian)
#   zorbellion-VERSION.tar.gz     the sources (what git tracks), which build with `make`
#   zorbellion-VERSION-web.zip    the browser page's files, for any static web host
#   zorbellion.html               the browser page as one file, which plays from a file:// URL
#   SHA256SUMS                    the sums of every file above
# Each release file is made by a function of its own, named in `releases` in the order they run;
# the sums cover whatever they leave in build/dist/. The page is the one built with the package,
# from the same sources. Every archived file's time is the newest changelog entry's, so the
# archives of one version come out the same.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dist

version=$(dpkg-parsechangelog -S Version)
stamp=$(dpkg-parsechangelog -S Timestamp)
dist=build/dist
# What the package's build made, the page among it.
built=build/deb/zorbellion-$version/build
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

package() {
  scripts/make-deb.sh
}

source_tarball() {
  scripts/source-tree.sh "$version" | gzip -9 --no-name >"$dist/zorbellion-$version.tar.gz"
}

# zip_folder NAME: build/dist/NAME.zip of the staging folder NAME/, with the changelog's time.
zip_folder() {
  find "$staging/$1" -exec touch --no-dereference --date="@$stamp" {} +
  (cd "$staging" && find "$1" | LC_ALL=C sort | zip -X -q -@ -) >"$dist/$1.zip"
}

page_zip() {
  local page=zorbellion-$version-web
  mkdir "$staging/$page"
  cp "$built"/web/{index.html,zorbellion.js,zorbellion.wasm,service_worker.js,manifest.webmanifest} \
    "$built"/web/zorbellion-{192,512}.png "$staging/$page/"
  zip_folder "$page"
}

one_file_page() {
  cp "$built/web/zorbellion.html" "$dist/zorbellion.html"
}

releases=(package source_tarball page_zip one_file_page)

rm -rf "$dist"
mkdir -p "$dist"
for release in "${releases[@]}"; do
  echo "=== $release"
  "$release"
done

echo "=== sums"
(cd "$dist" && sha256sum -- * >SHA256SUMS && cat SHA256SUMS)
