#!/usr/bin/env bash
# run-fuzzer.sh <fuzzer> <seed corpus folder> <seconds>: a short libFuzzer run on a scratch copy of the corpus,
# with the dictionary <seed corpus folder>.dict when there is one. A crash, leak, timeout or undefined behaviour
# fails the run; its input is kept in fuzz-findings/<fuzzer>/ under the folder the run started in (to become a seed
# and a test row).
set -euo pipefail
fuzzer=$(realpath "$1") corpus=$(realpath -m "$2") seconds=$3
findings="$(pwd)/fuzz-findings/$(basename "$fuzzer")"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work/corpus/" 2>/dev/null || true; fi
# Inputs may grow well past the largest seed (libFuzzer's default caps them at its size).
largest=$(find "$work/corpus" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
max_len=$(( ${largest:-0} * 4 > 65536 ? ${largest:-0} * 4 : 65536 ))
dict=()
if [ -f "$corpus.dict" ]; then dict=(-dict="$corpus.dict"); fi
cd "$work"
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len="$max_len" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/" "${dict[@]}" "$work/corpus"
