#!/usr/bin/env bash
# Runs every shell block the documents mark runnable (a line
# "<!-- runnable -->" right before a ```sh block) as written, each in a
# fresh folder with the built tool on the PATH as `zqtool`: the commands a
# reader copies must work. The blocks use the simulated board.
# Usage: runnable_blocks.sh ZQTOOL DOCUMENT...
set -uo pipefail
tool=$1; shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
ln -s "$(readlink -f "$tool")" "$tmp/bin/zqtool"
fail=0 blocks=0
for doc in "$@"; do
  # Each marked block into its own file, named by the document's line.
  awk -v out="$tmp/block" '
    /^<!-- runnable -->$/ { marked = NR; next }
    marked == NR - 1 && /^```sh$/ { name = out "_" NR; inside = 1; printf "" > name; next }
    inside && /^```$/ { inside = 0; close(name); next }
    inside { print > name }
  ' "$doc"
  for block in "$tmp"/block_*; do
    [ -e "$block" ] || continue
    blocks=$((blocks + 1))
    line=${block##*_}
    mkdir -p "$tmp/run" && rm -rf "$tmp/run"/* && cd "$tmp/run"
    if ! PATH="$tmp/bin:$PATH" bash -euo pipefail "$block" > "$tmp/out" 2>&1; then
      echo "FAIL: $doc:$line:"; sed 's/^/    /' "$block"; echo "  said:"; sed 's/^/    /' "$tmp/out"
      fail=1
    fi
    cd "$tmp" && rm -f "$block"
  done
done
[ $blocks -gt 0 ] || { echo "no runnable block in $*"; fail=1; }
exit $fail
