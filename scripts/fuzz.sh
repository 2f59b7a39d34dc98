#!/usr/bin/env bash
# Runs every fuzz target of a clang build tree for a bounded time each,
# starting from the committed seeds (fuzz/corpus/NAME), and prints one line
# per target: "fuzz NAME: N runs, 0 crashes". New inputs the fuzzer finds go
# to a scratch folder, so the committed corpus stays as it is.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -uo pipefail
build=${1:?build dir}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One target: its line, and on a crash the report and where the reproducer
# is, into $scratch/NAME.report; the exit status says whether it crashed.
fuzz_one() {
  local target=$1 name=${1##*/fuzz_}
  local seeds="$root/fuzz/corpus/$name" log="$scratch/$name.log" report="$scratch/$name.report"
  mkdir -p "$scratch/$name" "$scratch/artifacts-$name"
  local args=("$scratch/$name")
  [ -d "$seeds" ] && args+=("$seeds")
  # One input may legitimately take many seconds (a fill of a window of
  # 65535 x 65535 on a narrow canvas writes the whole RAM under ASan); only
  # an input that runs for two minutes counts as a hang.
  # ASan's leak check at exit would only report the toolkit's own
  # lifetime allocations; leaks are the sanitizer trees' business.
  ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=120 -rss_limit_mb=4096 -artifact_prefix="$scratch/artifacts-$name/" \
    "${args[@]}" >"$log" 2>&1
  local rc=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  if [ $rc -eq 0 ]; then
    echo "fuzz $name: $runs runs, 0 crashes" >"$report"
    return 0
  fi
  {
    echo "fuzz $name: $runs runs, 1 crash (exit $rc)"
    mkdir -p "$build/fuzz-artifacts"
    cp "$scratch/artifacts-$name"/* "$build/fuzz-artifacts/" 2>/dev/null
    grep -m1 -A25 'ERROR:\|runtime error\|deadly signal' "$log" | head -40
    echo "   reproducer kept in $build/fuzz-artifacts/"
  } >"$report"
  return 1
}

# The targets share the machine, one per core; the reports come in the
# targets' order whatever order they end in.
parallel=$(nproc)
targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  targets+=("$target")
  fuzz_one "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
done
wait
failed=0
for target in "${targets[@]}"; do
  report="$scratch/${target##*/fuzz_}.report"
  if [ ! -f "$report" ]; then
    echo "fuzz ${target##*/fuzz_}: ended without a report"
    failed=1
    continue
  fi
  cat "$report"
  grep -q ', 1 crash' "$report" && failed=1
done
exit $failed
