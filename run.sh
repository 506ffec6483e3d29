#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the application on the sample document.
# With no display it says so, writes the sample's PDF and a screenshot of the application taken under Xvfb, and
# prints where they are.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=${TAVREN_RELEASE_BUILD_DIR:-build/release}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)" --target tavren tavren-previewer

sample=resources/sample/Sample.tavren
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/tavren" "$sample"
fi

out="$build/run"
mkdir -p "$out"
echo "run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the application is not shown here."
"$build/bin/tavren-previewer" --pdf "$sample" "$out/Sample.pdf"
./scripts/screenshot-under-xvfb.sh "$build/bin/tavren" "$sample" "$out/Sample.png"
echo "run.sh: the sample document's PDF:                      $out/Sample.pdf"
echo "run.sh: a screenshot of the application under Xvfb:     $out/Sample.png"
