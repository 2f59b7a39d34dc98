#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the plain C++ files of a configured build
# tree: every source compiled without Qt (the core libraries, the headless
# commands, the core tests, the fuzz and bench programs when built). The
# window files are left out because parsing the Qt headers for each of them
# costs about four times as much, more than `make test` can spend.
# Usage: scripts/check_tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: check_tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
[ -f "$build/compile_commands.json" ] || { echo "check_tidy: no $build/compile_commands.json" >&2; exit 1; }

mapfile -t files < <(python3 - "$build/compile_commands.json" "$source_dir" <<'PY'
import json, os, sys
entries = json.load(open(sys.argv[1]))
root = os.path.realpath(sys.argv[2]) + os.sep
build = os.path.realpath(os.path.dirname(sys.argv[1])) + os.sep
for e in entries:
    path = os.path.realpath(os.path.join(e["directory"], e["file"]))
    command = e.get("command") or " ".join(e.get("arguments", []))
    if path.startswith(root) and not path.startswith(build) and "qt6" not in command.lower():
        print(path)
PY
)
[ ${#files[@]} -gt 0 ] || { echo "check_tidy: no plain C++ files in $build" >&2; exit 1; }

# One clang-tidy per file, JOBS at a time; each prints only its findings.
# xargs exits non-zero when any of them did.
status=0
printf '%s\n' "${files[@]}" | sort -u |
  xargs -P "$jobs" -n 1 "$tidy" -p "$build" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2) ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "check_tidy: findings above (.clang-tidy lists the checks)" >&2
  exit 1
fi
echo "check_tidy: ${#files[@]} files clean"
