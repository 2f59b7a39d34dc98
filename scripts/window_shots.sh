#!/usr/bin/env bash
# Grabs every window of the tool and each of its tab pages on the simulated
# board, at 100 % on a 1920 x 1080 screen and at 200 % on a 3840 x 2160 one,
# into OUT/100 and OUT/200, each with report.txt: window sizes, text cut off,
# controls over one another or outside their group, and the Tab order.
# Usage: scripts/window_shots.sh OUT [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/window_shots.sh OUT [BUILD_DIR]}
dir=${2:-build}
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DZQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" --target zq_window_shots
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
for scale in 100 200; do
  factor=$((scale / 100))
  cat > "$screen" <<JSON
{"screens": [{"name": "shots", "x": 0, "y": 0, "width": $((1920 * factor)), "height": $((1080 * factor)),
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
  mkdir -p "$out/$scale"
  QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM="offscreen:configfile=$screen" \
    "$dir/app/zq_window_shots" "$out/$scale" > "$out/$scale/report.txt"
  echo "wrote $out/$scale ($(ls "$out/$scale" | grep -c png) pictures, report.txt)"
done
