#!/usr/bin/env bash
# Writes the project's source as a release holds it, a tar stream of zorbellion-VERSION/, to
# standard output: in a git checkout what git tracks, with any uncommitted changes to those
# files (untracked files are left out, and a line on standard error says the tree has changes);
# elsewhere (an unpacked release) the tree as it stands, without build/.
# Usage: scripts/source-tree.sh VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
version=$1

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
    echo "note: the release files hold the uncommitted changes to tracked files" >&2
  fi
  # A commit of the working tree's tracked files, made without touching the tree or the stash.
  snapshot=$(git stash create)
  git archive --format=tar --prefix="zorbellion-$version/" "${snapshot:-HEAD}"
else
  tar --create --exclude=./build --transform="s,^\.,zorbellion-$version," .
fi
