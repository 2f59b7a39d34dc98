#!/usr/bin/env bash
# Remakes docs/*.png, the README's pictures, from the real windows on the
# simulated board, on an offscreen 1920 x 1080 screen. Run it after changing
# a window that the pictures show.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DZQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" --target zq_readme_pictures
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
cat > "$screen" <<'JSON'
{"screens": [{"name": "readme", "x": 0, "y": 0, "width": 1920, "height": 1080,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
QT_QPA_PLATFORM="offscreen:configfile=$screen" "$dir/devtools/zq_readme_pictures" docs
