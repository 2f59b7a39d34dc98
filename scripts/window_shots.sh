#!/usr/bin/env bash
# Grabs every window of the tool and each of its tab pages on the simulated
# board, at 100 % on a 1920 x 1080 screen and at 200 % on a 3840 x 2160 and
# a 2560 x 1600 one, into OUT/100, OUT/200 and OUT/200-2560x1600, each with
# report.txt: window sizes, text cut off,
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
# folder, scale factor, screen width and height
for shot in "100 1 1920 1080" "200 2 3840 2160" "200-2560x1600 2 2560 1600"; do
  read -r name factor width height <<< "$shot"
  cat > "$screen" <<JSON
{"screens": [{"name": "shots", "x": 0, "y": 0, "width": $width, "height": $height,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
  mkdir -p "$out/$name"
  QT_SCALE_FACTOR=$factor QT_QPA_PLATFORM="offscreen:configfile=$screen" \
    "$dir/devtools/zq_window_shots" "$out/$name" > "$out/$name/report.txt"
  echo "wrote $out/$name ($(ls "$out/$name" | grep -c png) pictures, report.txt)"
done
