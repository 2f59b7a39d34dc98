#!/usr/bin/env bash
# The whole `zqtool flash` command programming and verifying 16 MiB through
# the real USB stack (the system's libusb over usbfs, answered by the
# virtual bridge's ioctl emulation), beside the same command over
# --simulate. The emulation reports its own cost per transfer, so what is
# left is the tool's and libusb's share.
# Usage: real_usb_bench.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
tool="$build/app/zqtool"
vbridge="$build/tests/vbridge/zq_vbridge"
for f in "$tool" "$vbridge"; do [ -x "$f" ] || { echo "no $f: build it first"; exit 1; }; done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
size=$((16 * 1024 * 1024))
head -c $size /dev/urandom > "$tmp/image.bin"
args=(flash --size 128Mb --cs 0 --verify "$tmp/image.bin")

seconds() {  # seconds COMMAND...: one run, output in $tmp/out.txt
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > "$tmp/out.txt" 2>&1 || { echo "$1 failed:"; tail -5 "$tmp/out.txt"; exit 1; }
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

sim=$(seconds "$tool" "${args[@]}" --simulate=erase-ms=1)
real=$(seconds "$vbridge" --erase-ms 1 --cost -- "$tool" "${args[@]}")
cost=$(grep '^vbridge: cost' "$tmp/out.txt")
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<< "$cost"; }
transfers=$(field transfers) ioctls=$(field ioctls) handler_us=$(field handler_us)
rate() { printf '%.2f' "$(echo "$size / $1 / 1000000" | bc -l)"; }
per_transfer() { printf '%.1f' "$(echo "$1 * 1000000 / $transfers" | bc -l)"; }
emulation=$(echo "$handler_us / 1000000" | bc -l)
rest=$(echo "$real - $emulation" | bc -l)
mib=$((size / 1048576))
printf '%-58s %8.3f s  %7s MB/s\n' "zqtool flash --verify ($mib MiB, --simulate)" "$sim" "$(rate "$sim")"
printf '%-58s %8.3f s  %7s MB/s\n' "zqtool flash --verify ($mib MiB, libusb + usbfs emulation)" "$real" "$(rate "$real")"
printf '  %s transfers, %s ioctls: %s us per transfer in all\n' "$transfers" "$ioctls" "$(per_transfer "$real")"
printf '  ioctl handlers (board, fetching the client memory): %.3f s, %s us per transfer\n' \
  "$emulation" "$(per_transfer "$emulation")"
printf '  the rest (tool, libusb, preload socket round trips): %.3f s, %s us per transfer\n' \
  "$rest" "$(per_transfer "$rest")"
