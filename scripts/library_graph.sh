#!/usr/bin/env bash
# The library graph in docs/development.md is the one the configure step
# computes from the includes and the links (BUILD/library_graph.txt).
# Without --check this writes it into the document between its markers;
# with --check it fails when the document's block differs, printing the
# block the document should have.
# Usage: scripts/library_graph.sh [--check] [BUILD [DOCUMENT]]
#   (default: the repository's build/ and docs/development.md)
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
doc=${2:-$root/docs/development.md}
graph=$build/library_graph.txt
begin='<!-- library graph: scripts/library_graph.sh writes it from the build -->'
end='<!-- end of library graph -->'

[ -f "$graph" ] || { echo "library_graph: no $graph: configure that tree first" >&2; exit 1; }
# Each marker once, the beginning first: anything else would have the
# rewrite below drop or repeat part of the document.
lines=$(grep -nxF -e "$begin" -e "$end" "$doc" | cut -d: -f2- | tr '\n' '|') || true
if [ "$lines" != "$begin|$end|" ]; then
  echo "library_graph: $doc needs the lines, once each and in this order:" >&2
  printf '  %s\n' "$begin" "$end" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The block as the document shows it: an indented code block between blank
# lines.
{ echo; sed 's/^/    /' "$graph"; echo; } > "$tmp/want"
awk -v b="$begin" -v e="$end" '$0 == e { inside = 0 } inside { print } $0 == b { inside = 1 }' "$doc" \
  > "$tmp/have"
if cmp -s "$tmp/want" "$tmp/have"; then
  exit 0
fi
if $check; then
  echo "library_graph: the library graph in $doc differs from the build's ($graph)."
  echo "It should read (scripts/library_graph.sh $build writes it):"
  sed -n '2,$p' "$tmp/want" | sed '$d'
  echo "The differences (- the document, + the build):"
  diff -u "$tmp/have" "$tmp/want" | tail -n +3 || true
  exit 1
fi
# Written beside the document and moved over it, so an interrupted run
# leaves the old document whole.
awk -v b="$begin" -v e="$end" -v want="$tmp/want" '
  $0 == e { inside = 0 }
  !inside { print }
  $0 == b { inside = 1; while ((getline line < want) > 0) print line }
' "$doc" > "$doc.new"
chmod --reference="$doc" "$doc.new"
mv "$doc.new" "$doc"
echo "library_graph: wrote the library graph into $doc"
