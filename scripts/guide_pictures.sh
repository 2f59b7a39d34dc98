#!/usr/bin/env bash
# Remakes the user guide's pictures, docs/pictures/*.png, and the list of
# window sizes and controls beside them (windows.txt, which the window tests
# compare), from the real windows on the simulated board, on the offscreen
# 1920 x 1080 screen of docs/pictures/screen.json. Run it after changing a
# window: the window tests fail until it has run.
# Usage: scripts/guide_pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DZQ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" --target zq_guide_pictures
QT_QPA_PLATFORM="offscreen:configfile=$PWD/docs/pictures/screen.json" \
  "$dir/devtools/zq_guide_pictures" docs/pictures
