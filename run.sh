#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the most complete path that exists.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=${TAVREN_RELEASE_BUILD_DIR:-build/release}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"

echo "run.sh: the desktop application is not built yet; running the engine benchmarks, the most complete path there is."
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done
