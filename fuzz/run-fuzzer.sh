#!/usr/bin/env bash
# run-fuzzer.sh <fuzzer> <seed corpus folder> <seconds>: a short libFuzzer run on a scratch copy of the corpus,
# with the dictionary <seed corpus folder>.dict when there is one.
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work/corpus/" 2>/dev/null || true; fi
dict=()
if [ -f "$corpus.dict" ]; then dict=(-dict="$corpus.dict"); fi
cd "$work"
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "${dict[@]}" "$work/corpus"
