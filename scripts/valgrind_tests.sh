#!/usr/bin/env bash
# Runs a GoogleTest executable under valgrind (memcheck, definite leaks are
# errors), split into one shard per job so the cores share it; each shard's
# report is printed whole, in order, and any shard's failure fails the run.
# Usage: scripts/valgrind_tests.sh EXECUTABLE [JOBS]
set -uo pipefail
tests=${1:?usage: valgrind_tests.sh EXECUTABLE [JOBS]}
shards=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
    valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --show-possibly-lost=no --suppressions="$root/tests/valgrind.supp" -q \
    "$tests" --gtest_brief=1 >"$scratch/$i.log" 2>&1 &
done
failed=0
for ((i = 0; i < shards; i++)); do
  wait -n || failed=1
done
for ((i = 0; i < shards; i++)); do
  echo "valgrind shard $((i + 1)) of $shards:"
  cat "$scratch/$i.log"
done
exit $failed
