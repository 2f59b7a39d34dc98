#!/usr/bin/env bash
# Runs one scenario script against the real tool.
#   run_scenario.sh ZQTOOL SCRIPT
# Header comments of the script:
#   # simulate: OPTIONS        the --simulate value ("none": the real USB library
#                            on a bus with no bridge: the virtual bridge
#                            ZQ_VBRIDGE with no board, skipped without it)
#   # trace-has: TEXT          after the run, the trace must contain a line with TEXT
#   # trace-lacks: TEXT        ... and no line with TEXT
#   # trace-lacks-between: FIRST | LAST | TEXT
#                              from the first line with FIRST to the last line
#                              with LAST (both there), no line has TEXT
#   # trace-has-after: MARK | TEXT
#                              a line with TEXT comes after the last line with MARK
#   # expect-failure: TEXT     the script must stop with an error that says TEXT
set -euo pipefail
tool=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trace="$work/trace.log"

sim=$(sed -n 's/^# simulate: *//p' "$script" | head -n 1)
args=(--script "$script" --trace "$trace")
# No board: the real USB library over an emulated bus that has none, so a
# board plugged into this machine changes nothing.
run=("$tool")
if [ -z "$sim" ]; then
  args+=(--simulate)
elif [ "$sim" != "none" ]; then
  args+=("--simulate=$sim")
elif [ -n "${ZQ_VBRIDGE:-}" ]; then
  run=("$ZQ_VBRIDGE" --boards 0 -- "$tool")
else
  echo "scenario $(basename "$script") needs the virtual bridge (ZQ_VBRIDGE)"
  exit 77
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ZQ_SCENARIO_DIR="$work"
status=0
failure=$(sed -n 's/^# expect-failure: //p' "$script" | head -n 1)
if [ -n "$failure" ]; then
  "${run[@]}" "${args[@]}" 2>"$work/stderr" || status=$?
  cat "$work/stderr" >&2
  if [ $status -eq 0 ] || ! grep -qF -- "$failure" "$work/stderr"; then
    echo "scenario $(basename "$script") should have stopped with: $failure (status $status)" >&2
    exit 1
  fi
  status=0
else
  "${run[@]}" "${args[@]}" || status=$?
fi
if [ $status -ne 0 ]; then
  echo "scenario $(basename "$script") failed with status $status; trace:" >&2
  tail -n 40 "$trace" >&2 || true
  exit $status
fi

fail=0
while IFS= read -r want; do
  grep -qF -- "$want" "$trace" || { echo "trace lacks: $want" >&2; fail=1; }
done < <(sed -n 's/^# trace-has: //p' "$script")
while IFS= read -r unwanted; do
  if grep -qF -- "$unwanted" "$trace"; then echo "trace has: $unwanted" >&2; fail=1; fi
done < <(sed -n 's/^# trace-lacks: //p' "$script")
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
while IFS= read -r rule; do
  IFS='|' read -r first last text <<<"$rule"
  awk -v first="$(trim "$first")" -v last="$(trim "$last")" -v text="$(trim "$text")" '
    { line[NR] = $0 }
    index($0, first) && !from { from = NR }
    index($0, last) { to = NR }
    END {
      if (!from || !to || to < from) { print "trace lacks the span " first " .. " last; exit 1 }
      for (i = from; i <= to; i++)
        if (index(line[i], text)) { print "trace has " text " between " first " and " last ": " line[i]; exit 1 }
    }' "$trace" >&2 || fail=1
done < <(sed -n 's/^# trace-lacks-between: //p' "$script")
while IFS= read -r rule; do
  IFS='|' read -r mark text <<<"$rule"
  awk -v mark="$(trim "$mark")" -v text="$(trim "$text")" '
    { line[NR] = $0 }
    index($0, mark) { at = NR }
    END {
      if (!at) { print "trace lacks " mark; exit 1 }
      for (i = at + 1; i <= NR; i++) if (index(line[i], text)) exit 0
      print "trace has no " text " after the last " mark; exit 1
    }' "$trace" >&2 || fail=1
done < <(sed -n 's/^# trace-has-after: //p' "$script")
[ $fail -eq 0 ] || { echo "--- trace:" >&2; cat "$trace" >&2; }
exit $fail
