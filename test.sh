#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test through CTest, then builds the release configuration (the one that ships, in the folder
# run.sh uses) and runs the same tests again: both runs must pass. The fuzz targets are built with clang's libFuzzer
# first and each runs briefly as a test of the sanitizer run (TAVREN_SKIP_FUZZ=1 leaves that out; without a working
# libFuzzer the script fails); in the same clang build folder the rest of the tree (the desktop layers, tools, tests
# and benchmarks) is compiled too, so that clang's lifetime warnings, errors there, see every source.
# TAVREN_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=${TAVREN_JOBS:-$(nproc)}
build=${TAVREN_TEST_BUILD_DIR:-build/test}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

# libFuzzer is usable when clang can link a fuzzer with it.
can_fuzz() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' > "$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local rc=$?
  rm -rf "$probe"
  return $rc
}

fuzz_args=()
if [ "${TAVREN_SKIP_FUZZ:-0}" != 1 ]; then
  if ! can_fuzz; then
    echo "test.sh: clang cannot link a libFuzzer program; install clang and libclang-rt-14-dev (scripts/debian-packages.txt)" >&2
    exit 1
  fi
  fuzz=${TAVREN_FUZZ_BUILD_DIR:-build/fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREN_FUZZ=ON \
    -DTAVREN_CHECK_WHOLE_TREE=ON "${launcher[@]}" >/dev/null
  cmake --build "$fuzz" --parallel "$jobs"
  echo "test.sh: clang compiles the rest of the tree ($fuzz)"
  # Object files only: what the fuzz targets do not link is compiled for its warnings, never linked or run.
  ninja -C "$fuzz" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p' | xargs -r ninja -C "$fuzz" -j "$jobs"
  fuzz_args=(-DTAVREN_FUZZ_BIN_DIR="$(pwd)/$fuzz/fuzzers")
fi

echo "test.sh: the sanitizer build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test "${launcher[@]}" "${fuzz_args[@]}"
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs")

# The release build reuses freed memory and runs without the debug checks: faults the sanitizers hide show here.
release=${TAVREN_RELEASE_BUILD_DIR:-build/release}
echo "test.sh: the release build ($release)"
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$release" --parallel "$jobs"
(cd "$release" && ctest --output-on-failure --parallel "$jobs")
