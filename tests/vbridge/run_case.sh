#!/usr/bin/env bash
# One virtual-bridge test: the unmodified tool over the system's libusb,
# against simulated boards behind an emulated usbfs (zq_vbridge).
#   run_case.sh CASE VBRIDGE ZQTOOL PICTURES TRACES
# PICTURES holds the test pictures; runs whose traces are compared with the
# same run over --simulate leave them in TRACES.
set -euo pipefail
case_name=$1 vbridge=$2 tool=$3 pictures=$4 traces=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0777 "$work"  # a tool run as nobody writes its trace here
cd "$work"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$traces"

fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log "$work"/*.out; do [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done; exit 1; }
has() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
lacks() { if grep -qF -- "$2" "$1"; then fail "$1 has: $2"; fi; }

# The same bytes every run: a counter through a small generator.
image() { awk -v n="$1" 'BEGIN { x = 7; for (i = 0; i < n; i++) { x = (x * 1103515245 + 12345) % 2147483648; printf "%c", int(x / 65536) % 256 } }' LC_ALL=C > "$2"; }

# Runs the tool under the virtual bridge: vb OPTIONS... -- TOOL ARGS...
# Output in out.log (the tool) and bridge.log (the bridge's report).
vb() { local status=0; "$vbridge" "$@" >out.log 2>bridge.log || status=$?; cat bridge.log >> out.log; return $status; }

flash_args=(flash --size 32Mb --cs 0 --verify)

# list --json's output in out.log holds one board in STATE, its reason
# holding WORDS.
json_has_one() {
  python3 - "$1" "$2" <<'PY'
import json, sys
text = open("out.log").read()
boards = json.loads(text[:text.rindex("]") + 1])
assert len(boards) == 1 and boards[0]["state"] == sys.argv[1] and sys.argv[2] in boards[0]["reason"], boards
PY
}
# A non-root user owns the nodes; root runs the tool as nobody, who may not.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--as-nobody)

case $case_name in
enumeration)
  # A bridge beside the bus's root hub: found, opened, identified.
  vb -- "$tool" list --trace list.log || fail "list failed"
  has out.log "001/002  1-1  ZQ5198  firmware v1.3"
  [ "$(grep -c '^0' out.log)" -eq 1 ] || fail "list shows more than the bridge"
  has bridge.log "vbridge: device 001/002 claimed released"
  cp list.log "$traces/list.log"
  # A board whose transfers time out is listed, with the kernel's ETIMEDOUT.
  vb --timeout -- "$tool" list || true
  has out.log "001/002  1-1  does not answer the identity request (result -110: Connection timed out)"
  ;;
list_two_boards)
  vb --boards 2 -- "$tool" list || fail "list failed"
  has out.log "001/002  1-1  ZQ5198  firmware v1.3"
  has out.log "001/003  1-2  ZQ5198  firmware v1.3"
  # --device takes the one chosen and leaves the other alone.
  image 65536 small.bin
  vb --boards 2 --erase-ms 0 -- "$tool" "${flash_args[@]}" --device 1/3 small.bin || fail "flash on 1/3 failed"
  has out.log "Board 001/003"
  has bridge.log "vbridge: device 001/003 claimed released"
  lacks bridge.log "vbridge: device 001/002 claimed"
  vb --boards 2 -- "$tool" "${flash_args[@]}" --device 1/7 small.bin && fail "flash on a missing device passed"
  has out.log "no bridge board at USB bus/device 001/007"
  # No --device with two boards: nothing is flashed, the boards are named.
  status=0
  vb --boards 2 -- "$tool" "${flash_args[@]}" --trace refused.log small.bin || status=$?
  [ $status -eq 2 ] || fail "flash without --device on two boards exited $status"
  has out.log "001/002  1-1"
  has out.log "001/003  1-2"
  lacks refused.log "ctrl-"
  lacks refused.log "bulk-"
  lacks bridge.log "claimed"
  ;;
flash_2mib_verify)
  image 2097152 image.bin
  vb --erase-ms 0 --cost -- "$tool" "${flash_args[@]}" --trace flash.log image.bin || fail "flash failed"
  has out.log "Board 001/002"
  has flash.log "bulk-out ep=0x03"
  lacks flash.log "error="
  cp flash.log "$traces/flash.log"
  ;;
window_script)
  mkdir pictures && cp "$pictures/rgb_100x50.bmp" pictures/
  image 1048576 image_1mib.bin
  vb --erase-ms 0 -- "$tool" --script "$here/window_run.zqs" --trace window.log || fail "window script failed"
  lacks window.log "error="
  cp window.log "$traces/window.log"
  ;;
removal_mid_transfer)
  # The board leaves while the flash is written: the library's ENODEV ends
  # the run in the lost-board state, with no transfer after it.
  image 262144 image.bin
  vb --erase-ms 0 --remove-after 200 -- "$tool" "${flash_args[@]}" --trace flash.log image.bin \
    && fail "flash passed with the board gone"
  has bridge.log "removed-during-transfer"
  has flash.log "result=-19"
  has out.log "zqtool flash: program stopped: writing 256 bytes at"
  [ "$(grep -c 'result=-19' flash.log)" -le 2 ] || fail "transfers went on after the board left"
  # The window: the board leaves during a status Refresh; the main window
  # goes to "not connected".
  cat > lost.zqs <<'ZQS'
click TStatusForm1.Button1
expect-state TMainForm1.USBONButton1 enabled
expect-state TMainForm1.FlashButton1 disabled
ZQS
  vb --remove-after 10 -- "$tool" --script lost.zqs --trace window.log || fail "lost-board script failed"
  has window.log "result=-19"
  ;;
permission)
  # The udev rule's 0664 for a user outside plugdev: the node may only be
  # read. libusb opens it to read and write, the kernel refuses (EACCES);
  # the board is still seen through sysfs and the tool names the udev rule.
  image 65536 small.bin
  vb --read-only "${as_user[@]}" -- "$tool" "${flash_args[@]}" --trace flash.log small.bin \
    && fail "flash passed on a read-only node"
  has out.log "this user is not allowed to open it"
  has out.log "70-zqtool.rules"
  has flash.log "connect open-failed device=001/002"
  vb --read-only "${as_user[@]}" -- "$tool" list || true
  has out.log "001/002  1-1  The bridge board on USB bus/device 001/002 was found, but this user is not allowed to open it"
  # A node the user may not even read: libusb reads the descriptors from
  # sysfs, so the board is listed, and its reason names the rule.
  vb --unreadable "${as_user[@]}" -- "$tool" list --json || true
  json_has_one no-access "70-zqtool.rules" || fail "list --json on an unreadable node"
  vb --unreadable "${as_user[@]}" -- "$tool" "${flash_args[@]}" small.bin && fail "flash passed on an unreadable node"
  has out.log "this user is not allowed to open it"
  ;;
stall)
  # The board stalls a program piece: the kernel's EPIPE comes back as -32
  # with its reason, the step fails naming the address, and the halt is
  # cleared for the next step.
  image 65536 small.bin
  vb --erase-ms 0 --stall-after 10 -- "$tool" "${flash_args[@]}" --trace flash.log small.bin \
    && fail "flash passed with a stalled endpoint"
  has flash.log "bulk-out ep=0x03 len=256 result=-32"
  has out.log "zqtool flash: program stopped: writing 256 bytes at 0x00000a00 failed (result -32)"
  has bridge.log "stalled halt-cleared"
  ;;
busy)
  # Another program holds the interface: the library reports it as usbfs's
  # own driver, which the tool must not take away.
  image 65536 small.bin
  vb --busy -- "$tool" "${flash_args[@]}" --trace flash.log small.bin && fail "flash passed on a busy board"
  has out.log "is busy: another program is using it"
  has flash.log "claim result=-16"
  lacks bridge.log "detached=usbfs"
  ;;
kernel_driver_detach)
  image 65536 small.bin
  # The bridge bound to cdc_acm: detached, then claimed.
  vb --kernel-driver --erase-ms 0 -- "$tool" "${flash_args[@]}" --trace flash.log small.bin || fail "flash after detach failed"
  has flash.log "kernel-driver name=cdc_acm detach=0"
  # The driver taken for the run is given back at its end.
  has bridge.log "vbridge: device 001/002 kernel-driver=cdc_acm (detached) detached=cdc_acm claimed released bound-again=cdc_acm"
  # list takes nothing: the driver stays bound.
  vb --kernel-driver -- "$tool" list || true
  has bridge.log "vbridge: device 001/002 kernel-driver=cdc_acm (kept)"
  lacks bridge.log "detached="
  # Serial-port firmware with the same ids at 001/002: its driver stays.
  vb --serial-acm --kernel-driver --erase-ms 0 -- "$tool" "${flash_args[@]}" --device 1/2 small.bin \
    && fail "flash passed on serial-port firmware"
  has out.log "kernel driver cdc_acm holds it, and it was left alone"
  has bridge.log "vbridge: device 001/002 kernel-driver=cdc_acm (kept)"
  # list takes no driver from anyone: serial-port firmware is not even
  # opened, and the bridge the driver holds is listed busy.
  status=0
  vb --serial-acm --kernel-driver --erase-ms 0 -- "$tool" list || status=$?
  [ $status -eq 1 ] || fail "list with no usable board exited $status"
  has out.log "001/002  1-1  not a bridge (serial-port firmware?)"
  has out.log "001/003  1-2  The bridge board on USB bus/device 001/003 is held by the kernel driver cdc_acm"
  has bridge.log "vbridge: device 001/002 kernel-driver=cdc_acm (kept)"
  has bridge.log "vbridge: device 001/003 kernel-driver=cdc_acm (kept)"
  # Serial-port firmware beside a usable bridge does not fail the listing.
  vb --serial-acm --erase-ms 0 -- "$tool" list || fail "list with a usable board failed"
  has out.log "001/002  1-1  not a bridge (serial-port firmware?)"
  has out.log "001/003  1-2  ZQ5198  firmware v1.3"
  ;;
shared_board)
  # A headless flash holds the board when the windows start: their claim
  # fails, they stay "not connected", say why and send the board nothing;
  # the flash goes on undisturbed and verifies. A Refresh pressed in the
  # windows sends nothing either.
  image 1048576 image.bin
  cat > windows.zqs <<'ZQS'
expect-message ZQ5198/99 AP The bridge board on USB bus/device 001/002 is busy: another program is using it. Close that program and try again.
expect-state TMainForm1.FlashButton1 disabled
expect-state TMainForm1.USBONButton1 enabled
expect-state TStatusForm1 hidden
expect TMainForm1.ConnectionLine The board is in use by another program. Not connected; the tool tries again when a USB device is plugged in or out.
click TStatusForm1.Button1
ZQS
  cat > both.sh <<SH
"$tool" ${flash_args[*]} --trace flash.log image.bin > flash.out 2>&1 &
flash=\$!
for _ in \$(seq 300); do grep -q '^claim result=0' flash.log 2>/dev/null && break; sleep 0.02; done
"$tool" --script windows.zqs --trace window.log > windows.out 2>&1; windows=\$?
wait \$flash; flashed=\$?
echo "flash=\$flashed windows=\$windows"
[ \$flashed -eq 0 ] && [ \$windows -eq 0 ]
SH
  vb --erase-ms 200 -- bash both.sh || { cat flash.out windows.out >> out.log; fail "flash or windows failed"; }
  has flash.out "Verify: 1.0 MiB in"
  has window.log "claim result=-16"
  past_claim=$(sed -n '/^claim result=-16/,$p' window.log)
  # The Refresh is refused by the link itself: its lines say "not sent".
  if grep -E '^(ctrl|bulk)' <<<"$past_claim" | grep -v 'error="no board is open; not sent"' | head -3 | grep .; then
    fail "the windows sent a request after the failed claim"
  fi
  has window.log 'error="no board is open; not sent"'
  has bridge.log "claim=busy"
  ;;
hotplug)
  vb --hotplug -- "$tool" --script "$here/hotplug.zqs" --trace window.log || fail "hot-plug script failed"
  has bridge.log "vbridge: device 001/009 claimed"
  has window.log "connect found=0"
  ;;
trace_comparison)
  # The same runs over --simulate; past the connect lines each trace equals
  # the one through the real stack line for line.
  for run in list flash window; do [ -f "$traces/$run.log" ] || fail "no trace of the $run run"; done
  "$tool" list --simulate --trace list.log > /dev/null
  image 2097152 image.bin
  "$tool" "${flash_args[@]}" --simulate=5198,erase-ms=0 --trace flash.log image.bin > /dev/null
  mkdir pictures && cp "$pictures/rgb_100x50.bmp" pictures/
  image 1048576 image_1mib.bin
  "$tool" --simulate=5198,erase-ms=0 --script "$here/window_run.zqs" --trace window.log
  past_connect() { sed -n '/^claim result=/,$p' "$1"; }
  for run in list flash window; do
    diff <(past_connect "$traces/$run.log") <(past_connect "$run.log") > "$run.diff" ||
      { head -n 20 "$run.diff" >&2; fail "the $run run's traces differ"; }
    [ -n "$(past_connect "$run.log")" ] || fail "the $run trace has nothing past the connect lines"
  done
  ;;
modelled_time)
  # The real libusb path is charged as --simulate charges it: a 1 MiB read
  # at host=xhci is modelled at 0.87 s over either, with the same bytes.
  vb --time host=xhci,model-time -- "$tool" read --size 32Mb --cs 0 --length 1048576 usb.bin ||
    fail "read failed"
  has bridge.log "vbridge: modelled time 0.87 s (host=xhci)"
  "$tool" read --simulate=5198,host=xhci,model-time --size 32Mb --cs 0 --length 1048576 sim.bin > sim.log
  has sim.log "Read: 1.0 MiB in 0.87 s (modelled, host=xhci)"
  cmp usb.bin sim.bin || fail "the two reads differ"
  ;;
*)
  echo "unknown case $case_name" >&2; exit 2 ;;
esac
echo "PASS: $case_name"
