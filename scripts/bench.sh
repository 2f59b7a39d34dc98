#!/usr/bin/env bash
# Runs every benchmark of a build tree and prints its figures.
set -euo pipefail
dir=${1:-build}
found=0
for b in "$dir"/bench/zq_bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_counters_tabular=true
done
# Whole-command benchmarks: shell scripts timing the built tool end to end.
for s in "$(dirname "$0")"/../bench/*_bench.sh; do
  [ -f "$s" ] || continue
  found=1
  echo "== $(basename "$s" .sh)"
  bash "$s" "$dir"
done
[ $found -eq 1 ] || echo "no benchmarks built in $dir"
