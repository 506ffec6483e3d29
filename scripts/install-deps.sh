#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need, only those that are missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | awk 'NF { print $1 }')

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg -s "$pkg" >/dev/null 2>&1; then
    missing+=("$pkg")
  fi
done

# npm comes with some builds of nodejs and is a package of its own in Debian's (where the two conflict, the one
# that came with nodejs is kept).
npm_missing=0
if ! command -v npm >/dev/null 2>&1; then npm_missing=1; fi

if [ ${#missing[@]} -eq 0 ] && [ $npm_missing -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! command -v npm >/dev/null 2>&1; then
  $sudo apt-get install -y --no-install-recommends npm
fi
