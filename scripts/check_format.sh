#!/usr/bin/env bash
# Fails when a C++ file of the project differs from .clang-format, naming
# each such file (clang-format prints file:line: error for every place).
# Usage: scripts/check_format.sh [SOURCE_DIR]   (default: the repository)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format=$(command -v clang-format-14 || command -v clang-format)

# The files git knows, so build trees and scratch files stay out; test data
# (tests/data/) is compared byte for byte with what the tool writes and keeps
# the tool's own layout.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' ':!:tests/data/*')
[ ${#files[@]} -gt 0 ] || { echo "check_format: no C++ files found" >&2; exit 1; }

# One run over every file; each place that differs is reported as
# "FILE:LINE:COL: error: code should be clang-formatted", so the file names
# are the text before the first colon.
report=$("$format" --dry-run --Werror --style=file "${files[@]}" 2>&1 >/dev/null) && exit_code=0 || exit_code=$?
if [ "$exit_code" -ne 0 ]; then
  mapfile -t bad < <(printf '%s\n' "$report" | grep -E '^[^ :]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | uniq)
  [ ${#bad[@]} -gt 0 ] || { printf '%s\n' "$report" >&2; exit "$exit_code"; }
  echo "check_format: ${#bad[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "check_format: reformat them with: $format -i FILE" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
