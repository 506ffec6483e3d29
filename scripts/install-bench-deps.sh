#!/usr/bin/env bash
# Installs what scripts/bench-packages.txt lists and dpkg -s finds missing: what only the benchmarks need (the
# XeLaTeX reference), kept out of scripts/debian-packages.txt so that CI's install stays as it is.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/bench-packages.txt" | awk 'NF { print $1 }')
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg -s "$pkg" >/dev/null 2>&1; then missing+=("$pkg"); fi
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "install-bench-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
