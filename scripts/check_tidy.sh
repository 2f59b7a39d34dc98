#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the C++ files of a configured build tree:
# every file of the product (the core libraries, the headless commands, the
# windows, the tool, the developer programs) and the tests compiled without
# Qt. The tests built with Qt (the window tests, and the core tests, which
# link QtGui) are left out for time: the checks walk every declaration of
# the Qt headers a file includes, about 13 s of CPU per window file, and the
# 120-odd such tests would add over ten minutes to `make test`. Generated
# files (moc) are never checked.
# The tree's compile commands name gcc's precompiled Qt header, which clang
# cannot read: the checks run on a copy of them without it (a clang one
# saves nothing, the walk over the declarations costs the same).
# Usage: scripts/check_tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: check_tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
[ -f "$build/compile_commands.json" ] || { echo "check_tidy: no $build/compile_commands.json" >&2; exit 1; }

commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
mapfile -t files < <(python3 - "$build/compile_commands.json" "$source_dir" "$commands" <<'PY'
import json, os, re, shlex, sys
entries = json.load(open(sys.argv[1]))
root = os.path.realpath(sys.argv[2]) + os.sep
build = os.path.realpath(os.path.dirname(sys.argv[1])) + os.sep
tests = root + "tests" + os.sep
kept = []
for e in entries:
    path = os.path.realpath(os.path.join(e["directory"], e["file"]))
    command = e.get("command") or shlex.join(e.get("arguments", []))
    if not path.startswith(root) or path.startswith(build):
        continue
    if path.startswith(tests) and "qt6" in command.lower():
        continue
    # gcc's precompiled header out, the headers it stands for read as text.
    command = re.sub(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx", "", command)
    kept.append({"directory": e["directory"], "file": e["file"], "command": command})
    print(path)
json.dump(kept, open(os.path.join(sys.argv[3], "compile_commands.json"), "w"))
PY
)
[ ${#files[@]} -gt 0 ] || { echo "check_tidy: no C++ files in $build" >&2; exit 1; }

# One clang-tidy per file, JOBS at a time; each prints only its findings.
# gcc's own warning options (-Wno-maybe-uninitialized on one file) are
# unknown to clang and are not findings.
# xargs exits non-zero when any of them did.
status=0
printf '%s\n' "${files[@]}" | sort -u |
  xargs -P "$jobs" -n 1 "$tidy" -p "$commands" --quiet --extra-arg=-Wno-unknown-warning-option 2> >(grep -v ' warnings\? generated\.$' >&2) ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "check_tidy: findings above (.clang-tidy lists the checks)" >&2
  exit 1
fi
echo "check_tidy: ${#files[@]} files clean"
