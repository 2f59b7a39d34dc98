#!/usr/bin/env bash
# The whole `zqtool flash` command, process start to exit, programming and
# verifying a 16 MiB image on the simulated board (1 ms erase), against
# flashrom writing and verifying the same image on its in-memory flash
# emulator. Best of three each, timed side by side.
# Usage: flash_cli_bench.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
tool="$build/app/zqtool"
[ -x "$tool" ] || { echo "no $tool: build the tool first"; exit 1; }
if ! command -v flashrom >/dev/null && [ ! -x /usr/sbin/flashrom ]; then
  echo "flash_cli_bench: installing flashrom (the comparison program)"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends flashrom >/dev/null
fi
flashrom=$(command -v flashrom || echo /usr/sbin/flashrom)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
size=$((16 * 1024 * 1024))
head -c $size /dev/urandom > "$tmp/image.bin"

best() {  # best NAME COMMAND...: seconds of the fastest of three runs
  local best_s="" s
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > "$tmp/out.txt" 2>&1 || { echo "$1 failed:"; tail -5 "$tmp/out.txt"; exit 1; }
    t1=$(date +%s.%N)
    s=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best_s" ] || [ "$(echo "$s < $best_s" | bc -l)" = 1 ]; then best_s=$s; fi
  done
  echo "$best_s"
}

zq=$(best "$tool" flash --simulate=erase-ms=1 --size 128Mb --cs 0 --verify "$tmp/image.bin")
fr=$(best "$flashrom" -p dummy:emulate=W25Q128FV -w "$tmp/image.bin")
rate() { echo "scale=1; $size / $1 / 1000000" | bc -l; }
printf '%-44s %8.3f s  %7s MB/s\n' "zqtool flash --verify (16 MiB, simulated)" "$zq" "$(rate "$zq")"
printf '%-44s %8.3f s  %7s MB/s\n' "flashrom -p dummy:emulate=W25Q128FV -w" "$fr" "$(rate "$fr")"
printf 'speed-up over flashrom: %.1fx (target: at least 2x; zqtool target: at least 25 MB/s)\n' \
  "$(echo "$fr / $zq" | bc -l)"
