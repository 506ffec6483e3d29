#!/usr/bin/env bash
# The previewer beside XeLaTeX on the same content: for each size, tools/layout/generate_realistic_document.py writes
# a document of real Hebrew, Arabic and English words (a share pointed or vowelled, headings, a footnote every third
# paragraph, a table every 50th, a picture every 200th; Amiri, Ezra SIL and DejaVu Sans) as a document package and as
# a XeLaTeX source with the bidi package; both are made into PDF RUNS times, turn about, and the script prints per
# size the pages, the median wall times, their ratio, the peak memory of each and per page, and how many words of
# each script pdftotext gives back from the previewer's PDF.
#
#   bench/layout/realistic_document_vs_xelatex.sh [BUILD-DIR] [SIZES] [RUNS] [VARIANT]
#     BUILD-DIR  the Release build (default build/release)
#     SIZES      paragraph counts, separated by spaces (default "4000 8000")
#     RUNS       run pairs per size (default 3)
#     VARIANT    plain (default) or references: the headings are titles, with a contents list and a
#                cross-reference every tenth paragraph (XeLaTeX runs once, so its page references stay unresolved)
#
# XeLaTeX comes from scripts/install-bench-deps.sh (not from CI's packages). Benchmarks are run by hand, on a machine
# quiet enough to compare: the script prints the load average before each size.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/release}
sizes=${2:-4000 8000}
runs=${3:-3}
variant=${4:-plain}
case "$variant" in
  plain) generate=() ;;
  references) generate=(--references) ;;
  *) echo "unknown variant $variant (plain or references)" >&2; exit 2 ;;
esac
previewer="$build/bin/tavren-previewer"
[ -x "$previewer" ] || { echo "no previewer at $previewer (build the Release build first)" >&2; exit 2; }
command -v xelatex >/dev/null || { echo "xelatex is missing: run scripts/install-bench-deps.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

for size in $sizes; do
  dir="$work/$size"
  python3 "$root/tools/layout/generate_realistic_document.py" --paragraphs "$size" --out "$dir" ${generate[@]+"${generate[@]}"}
  echo "$size paragraphs, $variant (load $(cut -d' ' -f1-3 /proc/loadavg))"
  : >"$dir/ours.times"
  : >"$dir/tex.times"
  for ((run = 1; run <= runs; run++)); do
    /usr/bin/time -f "%e %M" -o "$dir/t" "$previewer" --time 600 --memory 8192 --pdf "$dir/doc.tavren" "$dir/ours.pdf" \
      --limit -1 >/dev/null
    cat "$dir/t" >>"$dir/ours.times"
    (cd "$dir" && /usr/bin/time -f "%e %M" -o "$dir/t" xelatex -interaction=batchmode -halt-on-error doc.tex \
      >/dev/null 2>&1) || { echo "xelatex failed: see $dir/doc.log" >&2; tail -20 "$dir/doc.log" >&2; exit 1; }
    cat "$dir/t" >>"$dir/tex.times"
  done
  ours=$(cut -d' ' -f1 "$dir/ours.times" | median)
  tex=$(cut -d' ' -f1 "$dir/tex.times" | median)
  oursMemory=$(cut -d' ' -f2 "$dir/ours.times" | sort -n | tail -1)
  texMemory=$(cut -d' ' -f2 "$dir/tex.times" | sort -n | tail -1)
  oursPages=$(pdfinfo "$dir/ours.pdf" | awk '/^Pages:/ { print $2 }')
  texPages=$(pdfinfo "$dir/doc.pdf" | awk '/^Pages:/ { print $2 }')
  echo "  previewer: $oursPages pages, $ours s (runs: $(cut -d' ' -f1 "$dir/ours.times" | tr '\n' ' ')), peak" \
    "$((oursMemory / 1024)) MB, $((oursMemory / oursPages)) KB a page"
  echo "  xelatex:   $texPages pages, $tex s (runs: $(cut -d' ' -f1 "$dir/tex.times" | tr '\n' ' ')), peak" \
    "$((texMemory / 1024)) MB, $((texMemory / texPages)) KB a page"
  echo "  xelatex / previewer: $(awk -v a="$tex" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')"
  echo "  fonts embedded: previewer $(pdffonts "$dir/ours.pdf" | tail -n +3 | wc -l), xelatex" \
    "$(pdffonts "$dir/doc.pdf" | tail -n +3 | wc -l); pictures stored: previewer" \
    "$(pdfimages -list "$dir/ours.pdf" | tail -n +3 | awk '{ print $11 }' | sort -u | wc -l); sizes" \
    "$(stat -c %s "$dir/ours.pdf") and $(stat -c %s "$dir/doc.pdf") bytes"
  qpdf --check "$dir/ours.pdf" >/dev/null && echo "  qpdf --check: clean"
  python3 "$here/pdf_text_recall.py" "$dir/doc.tavren/main.xml" "$dir/ours.pdf"
done
